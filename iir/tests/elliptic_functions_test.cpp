// The Jacobi functions and complete integrals against values computed once
// with scipy.special (ellipk, ellipkm1, ellipj), and the degree equation at
// its extremes: a modulus within 1e-12 of 1, a tiny one, order 99.
#include "iir/elliptic_functions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace iir::exact {
namespace {

using cplx = std::complex<double>;

TEST(CompleteIntegral, MatchesReferenceFromTinyModulusToOneLessTenToTheMinusTwelve) {
  struct Case {
    Modulus m;
    double k, kc;  // K(k), K(k')
  };
  const Case cases[] = {
      {{std::sqrt((1.0 - 1e-12) * (1.0 + 1e-12)), 1e-12}, 29.017315477048438, 1.5707963267948966},
      {{std::sqrt((1.0 - 1e-6) * (1.0 + 1e-6)), 1e-6}, 15.201804919087715, 1.5707963267952894},
      {{std::sqrt((1.0 - 0.3) * (1.0 + 0.3)), 0.3}, 2.627773332084344, 1.6080486199305128},
      {modulus_of(0.5), 1.685750354812596, 0.0},
      {modulus_of(0.99), 3.3566005233611915, 0.0},
      {modulus_of(1e-9), 1.5707963267948966, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(complete_integral(c.m), c.k, 2e-15 * c.k) << c.m.kc;
    if (c.kc != 0.0) {
      EXPECT_NEAR(complementary_integral(c.m), c.kc, 2e-15 * c.kc) << c.m.kc;
    }
  }
}

TEST(JacobiFunctions, SnAndCdMatchReferenceAtModerateAndNearlyUnitModulus) {
  struct Case {
    double k, u, sn, cd;
  };
  const Case cases[] = {
      {0.5, 0.3, 0.4799676203958826, 0.9036949813233255},
      {0.5, 0.9, 0.9893372721709216, 0.1675821600601878},
      {0.999999, 0.3, 0.9831570794145825, 0.9999710630843833},
      {0.999999, 0.9, 0.9999992236742802, 0.6610904580543935},
  };
  for (const Case& c : cases) {
    const Modulus m = modulus_of(c.k);
    EXPECT_NEAR(sn(c.u, m).real(), c.sn, 1e-13) << c.k << " " << c.u;
    EXPECT_NEAR(cd(c.u, m).real(), c.cd, 1e-11) << c.k << " " << c.u;
  }
}

TEST(JacobiFunctions, ArcSnInvertsSnOnTheImaginaryAxisAndInTheStrip) {
  // The elliptic poles need sn^-1 of j/eps (an imaginary u) and sn of a
  // complex u; both directions must agree to the last digits.
  for (double kc : {1e-12, 1e-3, 0.6, 0.999999}) {
    const Modulus m{std::sqrt((1.0 - kc) * (1.0 + kc)), kc};
    for (double y : {1e-6, 0.5, 3.0, 1e4}) {
      const cplx u = arc_sn(cplx(0.0, y), m);
      EXPECT_NEAR(u.real(), 0.0, 1e-15) << kc << " " << y;
      EXPECT_NEAR(sn(u, m).imag(), y, 1e-11 * y) << kc << " " << y;
    }
    // Within the period rectangle: the imaginary quarter period is K'/K
    // in units of K.
    const cplx u(0.35, 0.4 * complementary_integral(m) / complete_integral(m));
    // Near k = 1 sn(u) crowds towards 1 and u is ill-determined by it:
    // the residual, not u itself, must be at the rounding level.
    const cplx w = sn(u, m);
    EXPECT_NEAR(std::abs(sn(arc_sn(w, m), m) - w), 0.0, 1e-14) << "kc " << kc;
  }
}

TEST(DegreeEquation, TheModulusOfOrderNSolvesItAtEveryExtreme) {
  // k1 from AS = 150 dB and AP = 0.001 dB (about 1.5e-9) up to AP = 10 dB
  // against AS = 10.5 dB (close to 1); orders 1 to 99.
  for (double k1 : {1.5e-9, 1e-4, 0.3, 0.95}) {
    for (int n : {1, 2, 5, 20, 99}) {
      const Modulus k = degree_modulus(n, modulus_of(k1));
      EXPECT_GT(k.k, 0.0);
      EXPECT_NEAR(k.k * k.k + k.kc * k.kc, 1.0, 1e-15);
      EXPECT_NEAR(degree_ratio(k, modulus_of(k1)), n, 1e-11 * n) << k1 << " " << n;
    }
  }
}

}  // namespace
}  // namespace iir::exact
