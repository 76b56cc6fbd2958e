// Comparison of the double-precision design with a textbook design given
// as numbers: its gain k and the zeros and poles of
// H(z) = k prod(1 - z_i/z) / prod(1 - p_i/z). The reference lists only the
// zeros and poles with a non-negative imaginary part; the others are their
// conjugates.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <vector>

#include "cascade.hpp"
#include "iir/design_entry.hpp"

namespace iir::testing {

using cplx = std::complex<double>;

struct ZpkReference {
  Case c;
  const PrototypeKind& kind;
  int32_t order;
  double gain;
  std::vector<cplx> upper_poles, upper_zeros;
};

inline std::vector<cplx> with_conjugates(const std::vector<cplx>& upper) {
  std::vector<cplx> all = upper;
  for (const cplx& x : upper)
    if (x.imag() > 0.0) all.push_back(std::conj(x));
  return all;
}

// Every value has its own partner in the reference within `tolerance`.
inline void expect_same_roots(std::vector<cplx> actual, std::vector<cplx> expected, double tolerance,
                              const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (const cplx& x : actual) {
    const auto nearest =
        std::min_element(expected.begin(), expected.end(),
                         [&](const cplx& a, const cplx& b) { return std::abs(a - x) < std::abs(b - x); });
    EXPECT_LT(std::abs(*nearest - x), tolerance) << what << " " << x;
    expected.erase(nearest);
  }
}

inline cplx sections_response(const std::vector<Biquad>& sections, double theta) {
  const cplx zi = std::polar(1.0, -theta);
  cplx h = 1.0;
  for (const Biquad& s : sections)
    h *= (s.b[0] + zi * (s.b[1] + zi * s.b[2])) / (s.a[0] + zi * (s.a[1] + zi * s.a[2]));
  return h;
}

inline cplx zpk_response(const std::vector<cplx>& zeros, const std::vector<cplx>& poles, double k,
                         double theta) {
  const cplx zi = std::polar(1.0, -theta);
  cplx h = k;
  for (const cplx& z : zeros) h *= 1.0 - z * zi;
  for (const cplx& p : poles) h /= 1.0 - p * zi;
  return h;
}

// Gain, zeros and poles agree to 1e-9, and so does the response of the
// sections to a few 1e-9 (with poles within 1e-4 of the unit circle the
// rounding of a1 and a2 alone moves the response that much, in any
// second-order form) beside their gain, folded into the first numerator
// from the peak the check measures to 1e-7 dB (1.2e-8).
inline void expect_matches_reference(const ZpkReference& r) {
  SCOPED_TRACE(r.c.name);
  const DesignOutcome out = run_design(r.c, r.kind);
  ASSERT_EQ(out.status, DesignStatus::Ok);
  ASSERT_EQ(out.n, r.order);
  const exact::DigitalDesign d =
      sos_design(r.c.type, widened(r.c.request), out.n, r.kind.chain, out.filter).design;

  EXPECT_NEAR(d.gain / r.gain, 1.0, 1e-9);
  const std::vector<cplx> poles = with_conjugates(r.upper_poles), zeros = with_conjugates(r.upper_zeros);
  expect_same_roots(d.poles, poles, 1e-9, "pole");
  expect_same_roots(d.zeros, zeros, 1e-9, "zero");

  ASSERT_EQ(static_cast<int32_t>(d.sections.size()), out.filter.nsec);
  for (int k = 0; k <= 256; ++k) {
    const double theta = M_PI * k / 256.0;
    EXPECT_LT(std::abs(sections_response(d.sections, theta) - zpk_response(zeros, poles, r.gain, theta)),
              5e-9 + 1.2e-8 * std::abs(zpk_response(zeros, poles, r.gain, theta)))
        << "at angle " << theta;
  }
}

}  // namespace iir::testing
