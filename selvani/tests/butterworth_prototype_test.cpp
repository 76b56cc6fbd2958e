/*
 * Tests the analogue lowpass prototype on its own, before any band transformation or digital
 * mapping. Worked specifications run the whole chain from design targets through order ratio and
 * order to prototype rows. A sweep then skips that chain and compares the rows with the cosine
 * formula for each order up to the maximum. A last case checks only the order of a steep
 * specification.
 */
#include "selvani/butterworth_prototype.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "iir/tests/cascade.hpp"

namespace selvani {
namespace {

using iir::Request;
using iir::testing::lowpass_spec;

// Denominator coefficients in ascending powers of s: {1, 1, 0} is s + 1 and {1, 1.8019, 1} is s^2
// + 1.8019 s + 1.
struct Row {
  float b0, b1, b2;
};

struct WorkedExample {
  const char* name;
  dsp::BandType type;
  Request request;
  int32_t n;
  float omegac;
  std::vector<Row> rows;
};

// Worked examples, five significant digits.
TEST(ButterworthPrototype, WorkedExamples) {
  // With AP 1 the excess is 10^0.1 - 1 = 0.25893, so order 7 gives OMEGAC = 0.25893^(1/14) =
  // 0.90800. AP 3.0103 makes the excess 1, hence OMEGAC 1.
  const WorkedExample examples[] = {
      {"lowpass AP 1",
       dsp::BandType::lowpass,
       lowpass_spec(1000, 2000, 10000, 40, 1),
       7,
       0.90800f,
       {{1, 1, 0}, {1, 1.8019f, 1}, {1, 1.2470f, 1}, {1, 0.44504f, 1}}},
      {"lowpass AP 3.0103",
       dsp::BandType::lowpass,
       lowpass_spec(1000, 2000, 10000, 40, 3.0103f),
       6,
       1.0f,
       {{1, 1.9319f, 1}, {1, 1.4142f, 1}, {1, 0.51764f, 1}}},
      {"highpass AP 1",
       dsp::BandType::highpass,
       lowpass_spec(2000, 1000, 10000, 40, 1),
       7,
       0.90800f,
       {{1, 1, 0}, {1, 1.8019f, 1}, {1, 1.2470f, 1}, {1, 0.44504f, 1}}},
      {"order 1", dsp::BandType::lowpass, lowpass_spec(1000, 5000, 20000, 10, 1), 1, 0.50885f, {{1, 1, 0}}},
      {"order 2",
       dsp::BandType::lowpass,
       lowpass_spec(1000, 3000, 20000, 10, 1),
       2,
       0.71334f,
       {{1, 1.4142f, 1}}},
      {"order 3",
       dsp::BandType::lowpass,
       lowpass_spec(1000, 2000, 20000, 10, 1),
       3,
       0.79835f,
       {{1, 1, 0}, {1, 1, 1}}},
  };
  for (const auto& e : examples) {
    SCOPED_TRACE(e.name);
    const iir::DesignTargets t = iir::compute_design_targets(e.type, e.request, iir::pi_constant());
    const iir::OrderResult order = iir::order_from_ratio(butterworth_order_ratio(t));
    ASSERT_EQ(order.status, iir::OrderStatus::Ok);
    ASSERT_EQ(order.n, e.n);
    const iir::Prototype p = butterworth_prototype(order.n, e.request.ap, t);
    // Must be fatal, since the loop below indexes e.rows up to p.m.
    ASSERT_EQ(p.m, static_cast<int32_t>(e.rows.size()));
    EXPECT_NEAR(p.omegac, e.omegac, 5e-5f);
    for (int32_t i = 0; i < p.m; ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(p.rows[i].b0, 1.0f);  // exactly 1: the real pole is s + 1
      EXPECT_NEAR(p.rows[i].b1, e.rows[i].b1, 5e-5f);
      EXPECT_EQ(p.rows[i].b2, e.rows[i].b2);
      EXPECT_EQ(p.rows[i].a0, 1.0f);
      EXPECT_EQ(p.rows[i].a1, 0.0f);
      EXPECT_EQ(p.rows[i].a2, 0.0f);
    }
  }
}

// For every order: the selected poles are exactly the left half-plane ones,
// in order, so row i is 2 cos(theta_i) with theta from the real axis.
TEST(ButterworthPrototype, RowsForEveryOrder) {
  // Only the two angle constants are set: the prototype reads nothing else from the targets, and
  // the ripple affects OMEGAC, not the rows.
  iir::DesignTargets t;
  t.pi = iir::pi_constant();
  t.twopi = 2.0f * t.pi;
  for (int32_t n = 1; n <= iir::kMaxOrder; ++n) {
    SCOPED_TRACE(n);
    const iir::Prototype p = butterworth_prototype(n, 1.0f, t);
    ASSERT_EQ(p.m, (n + 1) / 2);
    const int32_t first = n % 2;
    if (first == 1) {
      EXPECT_EQ(p.rows[0].b1, 1.0f);
    }
    for (int32_t i = first; i < p.m; ++i) {
      const int32_t k = i + 1;  // 1-based row
      // For n = 7, row 2 has theta = pi/7 and b1 = 1.8019; for n = 6, row 1 has pi/12 and 1.9319.
      const double theta = n % 2 == 0 ? (2 * k - 1) * M_PI / (2 * n) : (k - 1) * M_PI / n;
      EXPECT_NEAR(p.rows[i].b1, 2 * std::cos(theta), 2e-6);
      EXPECT_GT(p.rows[i].b1, 0.0f);
      EXPECT_LT(p.rows[i].b1, 2.0f);
      // The first pair has no pair before it: for odd n its predecessor is the real pole, whose b1
      // of 1 may be smaller.
      if (i > first) {
        EXPECT_LT(p.rows[i].b1, p.rows[i - 1].b1);
      }
    }
  }
}

TEST(ButterworthPrototype, SteepSpecificationFitsTheTables) {
  const Request s = lowpass_spec(1000, 1100, 10000, 70, 0.1f);
  const iir::DesignTargets t = iir::compute_design_targets(dsp::BandType::lowpass, s, iir::pi_constant());
  EXPECT_EQ(iir::order_from_ratio(butterworth_order_ratio(t)).n, 97);
}

}  // namespace
}  // namespace selvani
