// Every stored real depends on a product and a sum each being rounded on
// its own. The function below is built with fused multiply-adds enabled (as
// a build for -march=native would be), so it shows whether the suite's own
// flags keep the compiler from contracting a*b + c into one rounding. Only
// that function is built for FMA: the rest runs on any x86-64 processor.
#include <gtest/gtest.h>

namespace {

[[gnu::target("fma")]] double product_plus(double a, double b, double c) { return a * b + c; }

TEST(FloatingPoint, ProductAndSumRoundSeparatelyWhereFmaExists) {
  if (!__builtin_cpu_supports("fma")) GTEST_SKIP() << "the processor has no fused multiply-add";
  // (1 + 2^-30)(1 - 2^-30) = 1 - 2^-60 rounds to 1, so the sum is 0; one
  // fused rounding would give -2^-60.
  // volatile: the compiler may not fold the expression while compiling.
  volatile double a = 1.0 + 0x1p-30, b = 1.0 - 0x1p-30, c = -1.0;
  EXPECT_EQ(product_plus(a, b, c), 0.0);
}

}  // namespace
