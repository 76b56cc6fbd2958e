/*
 * Checks how analogue prototype rows become band and highpass sections, and how the four zeros of
 * a quartic are paired into two quadratic factors. The pairing is tested on hand-made zeros. The
 * transform tests build design targets and a Chebyshev prototype, run the transform, and compare
 * its sections with the algebra of the substitution worked out independently.
 */
#include "iir/band_transform.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "cascade.hpp"
#include "iir/chebyshev_prototype.hpp"

namespace iir {
namespace {

QuarticZeros zeros_of(std::array<float, 4> re, std::array<float, 4> im) { return {re, im}; }

TEST(ZeroPairing, ExactTestsInTheirOrder) {
  struct Row {
    const char* name;
    QuarticZeros z;
    int32_t ipair;
    int32_t second;  // 0-based zero of the second factor, -1 for none
  };
  const float a = 0.25f, b = 1.5f, c = -0.75f, d = 0.5f;
  // The third column names the partner of z1: 1 for z2, 2 for z3, 3 for z4, and 0 when no exact
  // test holds. The last column is the first zero left over once z1 and its partner are taken, so
  // pairing 1 leaves index 2 and the other pairings leave index 1.
  const Row rows[] = {
      {"(z1 z2)(z3 z4)", zeros_of({a, a, c, c}, {b, -b, d, -d}), 1, 2},
      {"(z1 z3)(z2 z4)", zeros_of({a, c, a, c}, {b, d, -b, -d}), 2, 1},
      {"(z1 z4)(z2 z3)", zeros_of({a, c, c, a}, {b, d, -d, -b}), 3, 1},
      // Tests 1 and 3 both hold; the later one decides.
      {"repeated pair", zeros_of({a, a, a, a}, {b, -b, b, -b}), 3, 1},
      // A pair whose rounded parts differ in the last place: no exact test
      // holds, the near-conjugate pairing still pairs them.
      {"rounded pair", zeros_of({a, c, c, std::nextafter(a, 1.0f)}, {b, d, -d, -b}), 0, 1},
      {"no conjugates", zeros_of({a, c, c, a}, {b, d, -d, -b * 1.001f}), 0, -1},
      {"four reals", zeros_of({-1, -2, -3, -4}, {0, 0, 0, 0}), 0, -1},
  };
  // Both functions run on each row because they can disagree: the rounded pair gives 0 from the
  // exact tests and still yields a second factor.
  for (const Row& r : rows) {
    EXPECT_EQ(exact_pairing(r.z), r.ipair) << r.name;
    EXPECT_EQ(second_factor_zero(r.z), r.second) << r.name;
  }
}

// The inputs of a band transform together with the squared centre frequency and the bandwidth on
// the analogue axis, which the expected coefficients are built from.
struct BandSetup {
  DesignTargets t;
  Prototype p;
  float w0sqa, bwa;
};

BandSetup band_setup(dsp::BandType type, const Request& s, int32_t n) {
  BandSetup b;
  b.t = compute_design_targets(type, s, pi_constant());
  b.p = chebyshev_prototype(n, s.ap, b.t);
  // The targets hold the centre squared and without the factor 2/T, so the root is taken before
  // scaling. The bandwidth below needs the same factor once.
  const float w0 = static_cast<float>(std::sqrt(static_cast<double>(b.t.w0sq)) * 2.0 / b.t.t);
  b.w0sqa = w0 * w0;
  b.bwa = static_cast<float>(2.0 * b.t.bw / b.t.t);  // OMEGAC = 1 for both band types
  return b;
}

// The two monic factors multiplied out reproduce the quartic of the
// transformed prototype row (bandpass, OMEGAC = 1).
TEST(BandTransform, BandpassExampleSectionsAndFactors) {
  // The arguments run ws1, ws2, wp1, wp2: the passband 1500 to 2000 lies within the stopband edges
  // 1000 and 3000.
  const Request s = testing::band_spec(1000, 3000, 1500, 2000, 10000, 40, 1);
  const BandSetup b = band_setup(dsp::BandType::bandpass, s, 3);
  AnalogueFilter f;
  ASSERT_EQ(transform_prototype(dsp::BandType::bandpass, b.t, s.wp, b.p, f), TransformStatus::Ok);
  // Order 3 has one real pole, which gives one section, and one pole pair, which gives two.
  ASSERT_EQ(f.nsec, 3);

  const Section& first = f.sections[0];  // from the real pole b0 + s
  // Putting (s^2 + W) / (B s) for s in 1 / (b0 + s) gives the denominator s^2 + b0 B s + W. The
  // numerator is a plain s: the factor B is not carried in the section.
  EXPECT_FLOAT_EQ(first.b0, b.w0sqa);
  EXPECT_FLOAT_EQ(first.b1, b.bwa * b.p.rows[0].b0);
  EXPECT_EQ(first.b2, 1.0f);
  EXPECT_EQ(first.a1, 1.0f);
  EXPECT_EQ(first.a0, 0.0f);

  const double b0 = b.p.rows[1].b0, b1 = b.p.rows[1].b1, W = b.w0sqa, B = b.bwa;
  // Highest power first. The same substitution in b0 + b1 s + s^2, multiplied by (B s)^2, gives
  // (s^2 + W)^2 + b1 B s (s^2 + W) + b0 B^2 s^2, which expands to these five terms.
  const double quartic[5] = {1, b1 * B, 2 * W + b0 * B * B, b1 * W * B, W * W};
  const Section& u = f.sections[1];
  const Section& v = f.sections[2];
  // The product of the two monic quadratics, again highest power first. The casts keep the
  // multiplications in double, so that the comparison sees the error of the sections and not of
  // this check.
  const double product[5] = {1, u.b1 + static_cast<double>(v.b1),
                             u.b0 + static_cast<double>(v.b0) + static_cast<double>(u.b1) * v.b1,
                             static_cast<double>(u.b1) * v.b0 + static_cast<double>(u.b0) * v.b1,
                             static_cast<double>(u.b0) * v.b0};
  // Ratios are compared because the coefficients differ widely in size, from 1 up to W^2.
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(product[k] / quartic[k], 1.0, 1e-5) << "power " << 4 - k;
  for (const Section* sec : {&u, &v}) {
    EXPECT_EQ(sec->a1, 1.0f);
    EXPECT_EQ(sec->b2, 1.0f);
    EXPECT_GT(sec->b1, 0.0f);  // left half-plane poles
  }
}

TEST(BandTransform, BandstopNumeratorsHoldTheCentreZero) {
  const Request s = testing::band_spec(1500, 2000, 1000, 3000, 10000, 30, 0.5f);
  const BandSetup b = band_setup(dsp::BandType::bandstop, s, 4);
  AnalogueFilter f;
  ASSERT_EQ(transform_prototype(dsp::BandType::bandstop, b.t, s.wp, b.p, f), TransformStatus::Ok);
  // Order 4 has two second-order rows, and each splits into two sections.
  ASSERT_EQ(f.nsec, 4);
  for (int32_t i = 0; i < f.nsec; ++i) {
    // The numerator s^2 + W puts the zeros at plus and minus j times the centre frequency, where
    // the bandstop must block.
    EXPECT_FLOAT_EQ(f.sections[i].a0, b.w0sqa) << i;
    EXPECT_EQ(f.sections[i].a1, 0.0f);
    EXPECT_EQ(f.sections[i].a2, 1.0f);
    EXPECT_EQ(f.sections[i].b2, 1.0f);
  }
}

TEST(BandTransform, HighpassOddOrderFirstSection) {
  // The helper takes wp before ws, so this highpass passes from 2000 and stops below 1000.
  const Request s = testing::lowpass_spec(2000, 1000, 10000, 40, 1);
  const DesignTargets t = compute_design_targets(dsp::BandType::highpass, s, pi_constant());
  const Prototype p = chebyshev_prototype(5, s.ap, t);
  AnalogueFilter f;
  ASSERT_EQ(transform_prototype(dsp::BandType::highpass, t, s.wp, p, f), TransformStatus::Ok);
  ASSERT_EQ(f.nsec, 3);
  // The passband edge prewarped for the bilinear transform, worked out here apart from the code
  // under test.
  const float sc = static_cast<float>((2.0 / t.t) * std::tan(t.t * 2000.0 / 2.0));
  // Putting SC / s for s in 1 / (b0 + s) gives s / (SC + b0 s), so the row's b0 moves to the s
  // term and SC becomes the constant.
  EXPECT_FLOAT_EQ(f.sections[0].b0, sc);
  EXPECT_EQ(f.sections[0].b1, p.rows[0].b0);
  EXPECT_EQ(f.sections[0].b2, 0.0f);
  EXPECT_EQ(f.sections[0].a1, 1.0f);
  // Second-order rows: b0 s^2 + b1 SC s + SC^2 over s^2.
  EXPECT_EQ(f.sections[1].b2, p.rows[1].b0);
  EXPECT_FLOAT_EQ(f.sections[1].b0, sc * sc);
  EXPECT_EQ(f.sections[1].a2, 1.0f);
}

}  // namespace
}  // namespace iir
