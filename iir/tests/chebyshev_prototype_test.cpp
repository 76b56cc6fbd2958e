/*
 * Checks the normalised Chebyshev prototype three ways: its section coefficients against worked
 * examples, the order a lowpass specification leads to, and the row layout for orders 1 to
 * kMaxOrder. The prototype tests build their targets by hand through targets_with, while the order
 * test takes them from compute_design_targets. A row is read as the denominator b0 + b1 s + b2 s^2
 * under a constant numerator.
 */
#include "iir/chebyshev_prototype.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "cascade.hpp"

namespace iir {
namespace {

DesignTargets targets_with(float sel, float d2) {
  DesignTargets t;
  t.pi = pi_constant();
  t.sel = sel;
  t.d2 = d2;
  return t;
}

struct Row {
  float b0, b1, b2;
};

struct WorkedExample {
  const char* name;
  int32_t n;
  float ap;
  std::vector<Row> rows;
};

// Worked examples, five significant digits.
TEST(ChebyshevPrototype, WorkedExamples) {
  // For order 1 the pole lies at 1/eps: AP 1 gives eps = sqrt(10^0.1 - 1) = 0.50885, hence 1.9652.
  // A b2 of 0 marks the first-order row, which odd orders put first.
  const WorkedExample examples[] = {
      {"order 5, AP 1", 5, 1.0f, {{0.28949f, 1, 0}, {0.42930f, 0.46841f, 1}, {0.98832f, 0.17892f, 1}}},
      {"order 2, AP 1", 2, 1.0f, {{1.1025f, 1.0977f, 1}}},
      {"order 4, AP 0.5", 4, 0.5f, {{0.35641f, 0.84668f, 1}, {1.0635f, 0.35071f, 1}}},
      {"order 1, AP 1", 1, 1.0f, {{1.9652f, 1, 0}}},
  };
  for (const auto& e : examples) {
    const Prototype p = chebyshev_prototype(e.n, e.ap, targets_with(2.0f, 100.0f));
    EXPECT_EQ(p.n, e.n) << e.name;
    ASSERT_EQ(p.m, static_cast<int32_t>(e.rows.size())) << e.name;
    EXPECT_EQ(p.omegac, 1.0f);
    for (int32_t i = 0; i < p.m; ++i) {
      const Section& s = p.rows[i];
      EXPECT_NEAR(s.b0, e.rows[i].b0, 5e-5f * std::max(1.0f, e.rows[i].b0)) << e.name << " row " << i + 1;
      EXPECT_NEAR(s.b1, e.rows[i].b1, 5e-5f) << e.name << " row " << i + 1;
      EXPECT_EQ(s.b2, e.rows[i].b2) << e.name << " row " << i + 1;
      EXPECT_EQ(s.a0, 1.0f);
      EXPECT_EQ(s.a1, 0.0f);
      EXPECT_EQ(s.a2, 0.0f);
    }
  }
}

// arcosh(196.51) / arcosh(2.2361) = 5.974 / 1.444 = 4.14, and truncating 4.14 + 1 gives order 5.
TEST(ChebyshevPrototype, OrderOfTheLowpassExample) {
  const DesignTargets t = compute_design_targets(
      dsp::BandType::lowpass, testing::lowpass_spec(1000, 2000, 10000, 40, 1), pi_constant());
  const float xn = chebyshev_order_ratio(t);
  EXPECT_NEAR(xn, 4.14f, 5e-3f);
  EXPECT_EQ(order_from_ratio(xn).n, 5);
}

// For every order the tables hold, the rows run from the most to the least
// damped pair: a wrong pole selection or row index breaks the ordering.
TEST(ChebyshevPrototype, RowsOrderedByDampingForEveryOrder) {
  for (int32_t n = 1; n <= kMaxOrder; ++n) {
    const Prototype p = chebyshev_prototype(n, 0.5f, targets_with(2.0f, 100.0f));
    ASSERT_EQ(p.m, (n + 1) / 2);
    // Index of the first second-order row: 1 for odd orders, whose row 0 holds the real pole, and
    // 0 for even ones.
    const int32_t first = n % 2;
    if (n % 2 == 1) {
      EXPECT_EQ(p.rows[0].b1, 1.0f);
      EXPECT_EQ(p.rows[0].b2, 0.0f);
      EXPECT_GT(p.rows[0].b0, 0.0f);
    }
    for (int32_t i = first; i < p.m; ++i) {
      EXPECT_EQ(p.rows[i].b2, 1.0f) << n;
      EXPECT_GT(p.rows[i].b1, 0.0f) << n;
      EXPECT_GT(p.rows[i].b0, 0.0f) << n;
      if (i > first) {
        EXPECT_LT(p.rows[i].b1, p.rows[i - 1].b1) << "order " << n << " row " << i + 1;
      }
    }
  }
}

}  // namespace
}  // namespace iir
