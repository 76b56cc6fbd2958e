// The reported Butterworth cascade on the unit circle: exactly AP at the
// passband edges, at least AS at the stopband edges, a magnitude that falls
// monotonically from its peak (or rises from its notch) to each end of the
// band, every pole inside the unit circle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "iir/tests/cascade.hpp"
#include "selvani/butterworth_prototype.hpp"

namespace selvani {
namespace {

using namespace iir;
using namespace iir::testing;

const Case kCases[] = {
    {"lowpass odd", dsp::BandType::lowpass, lowpass_spec(1000, 2000, 10000, 40, 1)},
    {"lowpass even", dsp::BandType::lowpass, lowpass_spec(1000, 2000, 10000, 40, 3.0103f)},
    {"highpass", dsp::BandType::highpass, lowpass_spec(2000, 1000, 10000, 40, 1)},
    {"bandpass", dsp::BandType::bandpass, band_spec(1000, 3000, 1500, 2000, 10000, 40, 1)},
    {"bandpass stopband at FS/2", dsp::BandType::bandpass,
     band_spec(1000, 5000, 1500, 2000, 10000, 30, 0.5f)},
    {"bandstop", dsp::BandType::bandstop, band_spec(1500, 2000, 1000, 3000, 10000, 40, 1)},
    {"bandstop narrow", dsp::BandType::bandstop, band_spec(1690, 1910, 1600, 2000, 10000, 50, 0.5f)},
};

// The frequency of the peak (lowpass, highpass, bandpass) or the notch
// (bandstop): the digital image of the prewarped band centre.
double centre(const Case& c) {
  const DesignTargets t = compute_design_targets(c.type, c.request, pi_constant());
  switch (c.type) {
    case dsp::BandType::lowpass: return 0.0;
    case dsp::BandType::highpass: return c.request.fs / 2.0;
    default: return c.request.fs / M_PI * std::atan(std::sqrt(static_cast<double>(t.w0sq)));
  }
}

bool monotonic(const AnalogueFilter& f, double fs, double from, double to) {
  double previous = magnitude(f, from, fs);
  for (double w : grid(from, to, 2001)) {
    const double m = magnitude(f, w, fs);
    if (m > previous * (1.0 + 1e-6)) return false;
    previous = m;
  }
  return true;
}

TEST(ButterworthCascade, MeetsTheSpecificationForEveryType) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const DesignOutcome out = run_design(c, kButterworth);
    ASSERT_EQ(out.status, DesignStatus::Ok);
    const double fs = c.request.fs;
    const double peak_at = c.type == dsp::BandType::bandstop ? 0.0 : centre(c);
    const double peak = magnitude(out.filter, peak_at, fs);

    const bool band = dsp::is_band(c.type);
    const std::vector<float> pass_edges =
        band ? std::vector<float>{c.request.wp1, c.request.wp2} : std::vector<float>{c.request.wp};
    for (float w : pass_edges) EXPECT_NEAR(attenuation_db(out.filter, w, fs, peak), c.request.ap, 2e-3) << w;

    const std::vector<float> stop_edges =
        band ? std::vector<float>{c.request.ws1, c.request.ws2} : std::vector<float>{c.request.ws};
    for (float w : stop_edges) EXPECT_GE(attenuation_db(out.filter, w, fs, peak), c.request.as - 1e-3) << w;

    // Away from the peak (notch) the magnitude only falls (rises).
    const double mid = centre(c);
    if (c.type == dsp::BandType::bandstop) {
      EXPECT_TRUE(monotonic(out.filter, fs, 0.0, mid));
      EXPECT_TRUE(monotonic(out.filter, fs, fs / 2.0, mid));
    } else {
      if (mid > 0.0) {
        EXPECT_TRUE(monotonic(out.filter, fs, mid, 0.0));
      }
      if (mid < fs / 2.0) {
        EXPECT_TRUE(monotonic(out.filter, fs, mid, fs / 2.0));
      }
    }

    EXPECT_LT(largest_pole_modulus(out.filter), 1.0);
  }
}

}  // namespace
}  // namespace selvani
