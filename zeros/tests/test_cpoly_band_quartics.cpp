// The quartics that the bandpass and bandstop transformations hand to the
// zero finder: real coefficients formed in single precision, four zeros in
// two conjugate pairs that the caller pairs by exact single-precision
// comparison.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "zeros/tests/poly_fixture.hpp"

namespace {

using cpoly_test::cd;
using cpoly_test::Poly;

struct BandCase {
  std::string name;
  bool bandstop;
  float fs, wp1, wp2;  // sampling frequency and passband edges
  float omegac;        // prototype passband edge
  float b0, b1;        // second-order prototype row s^2 + b1 s + b0
};

// Coefficients c4..c0, formed in float in the order the IIR transformation
// uses, then widened to double.
Poly band_quartic(const BandCase& k) {
  const float pi = std::numbers::pi_v<float>;
  const float t = 1.0f / k.fs;
  const auto tp1 = static_cast<float>(std::tan(static_cast<double>((pi * k.wp1) / k.fs)));
  const auto tp2 = static_cast<float>(std::tan(static_cast<double>((pi * k.wp2) / k.fs)));
  const float bw = tp2 - tp1;
  const float w0sq = tp2 * tp1;
  const float w0 = (static_cast<float>(std::sqrt(static_cast<double>(w0sq))) * 2.0f) / t;
  const float bwa = k.bandstop ? ((2.0f * bw) * k.omegac) / t : (2.0f * bw) / (t * k.omegac);
  const float w0sqa = w0 * w0;
  float c[5];
  if (k.bandstop) {
    c[0] = k.b0;
    c[1] = k.b1 * bwa;
    c[2] = bwa * bwa + (k.b0 * 2.0f) * w0sqa;
    c[3] = (k.b1 * w0sqa) * bwa;
    c[4] = (k.b0 * w0sqa) * w0sqa;
  } else {
    c[0] = 1.0f;
    c[1] = k.b1 * bwa;
    c[2] = w0sqa * 2.0f + (k.b0 * bwa) * bwa;
    c[3] = (k.b1 * w0sqa) * bwa;
    c[4] = w0sqa * w0sqa;
  }
  Poly p;
  for (float v : c) {
    p.re.push_back(static_cast<double>(v));
    p.im.push_back(0.0);
  }
  return p;
}

// The caller's pairing: one of three exact single-precision conjugacy tests.
bool pairs_in_single_precision(const std::vector<cd>& z) {
  float r[4], i[4];
  for (int k = 0; k < 4; ++k) {
    r[k] = static_cast<float>(z[k].real());
    i[k] = static_cast<float>(z[k].imag());
  }
  auto conj = [&](int a, int b) { return r[a] == r[b] && -i[b] == i[a]; };
  return (conj(0, 1) && conj(2, 3)) || (conj(0, 2) && conj(1, 3)) || (conj(0, 3) && conj(1, 2));
}

const BandCase kCases[] = {
    {"bandpass, Chebyshev low-Q row", false, 10000, 1500, 2000, 1.0f, 0.27940f, 0.67374f},
    {"bandpass, Chebyshev high-Q row", false, 10000, 1500, 2000, 1.0f, 0.98650f, 0.13976f},
    {"bandpass, Butterworth row", false, 10000, 1000, 3000, 0.90800f, 1.0f, 1.8019f},
    {"bandpass, narrow band (close pairs)", false, 10000, 2000, 2010, 1.0f, 0.98650f, 0.13976f},
    {"bandpass, near Nyquist (scaled)", false, 100000, 40000, 49000, 1.0f, 1.0f, 0.76537f},
    {"bandpass, low rates", false, 100, 1, 2, 1.0f, 1.0f, 1.4142f},
    {"bandstop, Butterworth row", true, 10000, 1000, 3000, 0.90800f, 1.0f, 1.8019f},
    {"bandstop, Chebyshev low-Q row", true, 10000, 1500, 2000, 1.0f, 0.27940f, 0.67374f},
    {"bandstop, narrow band", true, 20000, 5000, 5005, 1.0f, 0.98650f, 0.13976f},
    {"bandstop, wide band (scaled)", true, 100000, 1000, 48000, 0.71334f, 1.0f, 0.44504f},
};

TEST(CpolyBandQuartics, ConjugatePairsToDoublePrecision) {
  for (const auto& k : kCases) {
    const Poly p = band_quartic(k);
    const auto r = cpoly_test::run(p);
    ASSERT_FALSE(r.fail) << k.name;

    // Every zero has a distinct partner equal to its conjugate to double
    // precision (limited only by the conditioning of close pairs), far
    // below the single-precision resolution the caller compares at.
    std::vector<bool> used(4, false);
    for (int a = 0; a < 4; ++a) {
      if (used[a]) continue;
      int partner = -1;
      for (int b = 0; b < 4; ++b) {
        if (b == a || used[b]) continue;
        if (std::abs(r.zeros[b] - std::conj(r.zeros[a])) <= 1e-12 * std::abs(r.zeros[a])) {
          partner = b;
          break;
        }
      }
      ASSERT_GE(partner, 0) << k.name << ": zero " << a << " = " << r.zeros[a];
      used[a] = used[partner] = true;
    }
    EXPECT_TRUE(pairs_in_single_precision(r.zeros)) << k.name;

    // c4 * prod(s - z) reproduces the quartic, relative to the size of the
    // terms that make up each coefficient (those of c4 * prod(s + |z|)).
    cd got[5] = {p.re[0], 0.0, 0.0, 0.0, 0.0};
    double size[5] = {p.re[0], 0.0, 0.0, 0.0, 0.0};
    for (int m = 0; m < 4; ++m) {
      for (int j = m + 1; j >= 1; --j) {
        got[j] -= r.zeros[m] * got[j - 1];
        size[j] += std::abs(r.zeros[m]) * size[j - 1];
      }
    }
    for (int j = 0; j < 5; ++j) {
      EXPECT_LE(std::abs(got[j] - p.re[j]), 1e-14 * size[j]) << k.name << ": c" << 4 - j;
    }
    for (const cd& z : r.zeros) {
      EXPECT_LE(cpoly_test::residual_in_roundoff_units(p, z), 20.0) << k.name << ": " << z;
    }
  }
}

}  // namespace
