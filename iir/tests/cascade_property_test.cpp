// The reported cascade, evaluated on the unit circle, meets the
// specification: an equiripple passband of exactly AP, at least AS in the
// stopband, every pole inside the unit circle.
#include <gtest/gtest.h>

#include <cmath>

#include "bands.hpp"
#include "design_cases.hpp"
#include "iir/chebyshev_prototype.hpp"

namespace iir {
namespace {

using namespace iir::testing;

TEST(ChebyshevCascade, MeetsTheSpecificationForEveryType) {
  for (const auto& [c, order] : kChebyshevCases) {
    SCOPED_TRACE(c.name);
    const DesignOutcome out = run_design(c, kChebyshev);
    ASSERT_EQ(out.status, DesignStatus::Ok);
    const Bands b = bands_of(c);
    const double fs = c.request.fs;

    // Gain brought to 1 at the passband peak; the deepest passband point
    // then sits exactly AP below it.
    const auto [pass_lo, pass_hi] = magnitude_range(out.filter, fs, b.pass);
    const double ripple = -20.0 * std::log10(pass_lo / pass_hi);
    EXPECT_NEAR(ripple, c.request.ap, 0.01);

    const auto [stop_lo, stop_hi] = magnitude_range(out.filter, fs, b.stop);
    const double stop_attenuation = -20.0 * std::log10(stop_hi / pass_hi);
    EXPECT_GE(stop_attenuation, c.request.as - 0.01);

    EXPECT_LT(largest_pole_modulus(out.filter), 1.0);
  }
}

// The passband edges are where the ripple bound is reached.
TEST(ChebyshevCascade, PassbandEdgesSitAtTheRippleBound) {
  for (const auto& [c, order] : kChebyshevCases) {
    SCOPED_TRACE(c.name);
    const DesignOutcome out = run_design(c, kChebyshev);
    ASSERT_EQ(out.status, DesignStatus::Ok);
    const Bands b = bands_of(c);
    const double peak = magnitude_range(out.filter, c.request.fs, b.pass).second;
    const float edges[] = {c.request.wp, c.request.wp1, c.request.wp2};
    for (float w : edges) {
      if (w <= 0.0f) continue;
      if (dsp::is_band(c.type) == (w == c.request.wp)) continue;
      EXPECT_NEAR(attenuation_db(out.filter, w, c.request.fs, peak), c.request.ap, 0.01) << w;
    }
  }
}

}  // namespace
}  // namespace iir
