// A section's line of filter.sos: the same bytes as printf's "%.16e" for
// every kind of double (the stored files are compared byte for byte).
#include "filter_file/sos_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string printf_line(const dsp::Biquad& s) {
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%.16e %.16e %.16e %.16e %.16e %.16e", s.b[0], s.b[1], s.b[2], s.a[0],
                s.a[1], s.a[2]);
  return buffer;
}

TEST(SosFile, CoefficientLinesAreThoseOfPrintf) {
  using L = std::numeric_limits<double>;
  // Zeros of both signs, the ends of the range, subnormals, ties of the
  // 17th digit, and coefficients of real sections.
  const dsp::Biquad table[] = {
      {{0.0, -0.0, 1.0}, {1.0, -1.999841, 0.9998410}},
      {{L::max(), L::min(), L::denorm_min()}, {-L::max(), -L::min(), -L::denorm_min()}},
      {{0.5, 0.25, 1e-300}, {1e300, 9.999999999999999e22, 1e23}},
      {{0.1, 0.2, 0.3}, {2.5e-320, 123456789012345678.0, 5e-324}},
  };
  for (const dsp::Biquad& s : table) EXPECT_EQ(filter_file::coefficients_line(s), printf_line(s));

  std::mt19937_64 rng(99);
  for (int trial = 0; trial < 20000; ++trial) {
    dsp::Biquad s;
    for (double* v : {&s.b[0], &s.b[1], &s.b[2], &s.a[0], &s.a[1], &s.a[2]}) {
      uint64_t bits = rng();
      std::memcpy(v, &bits, sizeof bits);
      if (!std::isfinite(*v)) *v = std::ldexp(static_cast<double>(bits >> 11), -60);
    }
    ASSERT_EQ(filter_file::coefficients_line(s), printf_line(s)) << trial;
  }
}

}  // namespace
