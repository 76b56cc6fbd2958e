// The cascade check's passband peak and edge attenuations against a plain
// search that evaluates a dense grid directly and refines its best point:
// the check must find every peak the plain search finds (it may only lie
// higher, where it finds more), and the same edge attenuations. The cases
// cover the flat passband of a high-order Butterworth design, where
// thousands of grid points tie within rounding, the ripple peaks of
// Chebyshev designs, cascades whose gain lies far outside the double
// range, points where a section is infinite or zero, and nearly
// cancelling poles and zeros.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "iir/cascade_check.hpp"
#include "iir/chebyshev_prototype.hpp"
#include "iir/design.hpp"
#include "iir/design_entry.hpp"
#include "iir/tests/cascade.hpp"
#include "selvani/butterworth_prototype.hpp"

namespace selvani {
namespace {

using iir::Biquad;
using iir::Request;
using iir::testing::band_spec;
using iir::testing::lowpass_spec;

// The check's search written plainly: every grid point and every probe
// through hypot, the mantissa renormalised after each section.
double plain_log10_gain(const std::vector<Biquad>& sections, double theta) {
  const std::complex<double> zi = std::polar(1.0, -theta);
  double mantissa = 1.0;
  long exponent = 0;
  for (const Biquad& s : sections) {
    const std::complex<double> num = s.b[0] + zi * (s.b[1] + zi * s.b[2]);
    const std::complex<double> den = s.a[0] + zi * (s.a[1] + zi * s.a[2]);
    int e = 0;
    mantissa = std::frexp(mantissa * (std::abs(num) / std::abs(den)), &e);
    exponent += e;
  }
  return std::log10(mantissa) + static_cast<double>(exponent) * std::log10(2.0);
}

double plain_peak(const std::vector<Biquad>& sections,
                  const std::vector<std::pair<double, double>>& intervals) {
  constexpr int kGrid = 2048;
  double best = -INFINITY;
  for (const auto& [lo, hi] : intervals) {
    const double step = (hi - lo) / kGrid;
    int at = 0;
    double top = -INFINITY;
    for (int k = 0; k <= kGrid; ++k) {
      const double g = plain_log10_gain(sections, lo + step * k);
      if (g > top) top = g, at = k;
    }
    double a = lo + step * std::max(at - 1, 0), b = lo + step * std::min(at + 1, kGrid);
    const double r = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - r * (b - a), d = a + r * (b - a);
    double gc = plain_log10_gain(sections, c), gd = plain_log10_gain(sections, d);
    for (int i = 0; i < 60; ++i) {
      if (gc > gd) {
        b = d, d = c, gd = gc, c = b - r * (b - a), gc = plain_log10_gain(sections, c);
      } else {
        a = c, c = d, gc = gd, d = a + r * (b - a), gd = plain_log10_gain(sections, d);
      }
    }
    best = std::max({best, top, gc, gd});
  }
  return best;
}

std::vector<std::pair<double, double>> passband_angles(dsp::BandType type, const Request& r) {
  const double k = 2.0 * std::numbers::pi / r.fs, half = r.fs / 2.0;
  switch (type) {
    case dsp::BandType::lowpass: return {{0.0, r.wp * k}};
    case dsp::BandType::highpass: return {{r.wp * k, half * k}};
    case dsp::BandType::bandpass: return {{r.wp1 * k, r.wp2 * k}};
    default: return {{0.0, r.wp1 * k}, {r.wp2 * k, half * k}};
  }
}

void expect_plain_results(const std::vector<Biquad>& sections, dsp::BandType type, const Request& r) {
  const iir::CascadeCheck check = iir::check_cascade(sections, type, r);
  const double peak = plain_peak(sections, passband_angles(type, r));
  if (!std::isfinite(peak)) {
    EXPECT_FALSE(std::isfinite(check.log10_peak));
    return;
  }
  // log10 units: 1e-8 is 2e-7 dB, the check's peak tolerance with room;
  // above, the plain search's own rounding.
  EXPECT_GE(check.log10_peak, peak - 1e-8);
  EXPECT_LE(check.log10_peak, peak + 1e-10 + 1e-13 * std::abs(peak));
  const std::vector<float> edges =
      dsp::is_band(type) ? std::vector<float>{r.wp1, r.wp2, r.ws1, r.ws2} : std::vector<float>{r.wp, r.ws};
  ASSERT_EQ(check.edges.size(), edges.size());
  const double to_angle = 2.0 * std::numbers::pi / r.fs;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const double plain = 20.0 * (check.log10_peak - plain_log10_gain(sections, edges[i] * to_angle));
    EXPECT_NEAR(check.edges[i].attenuation, plain, 1e-7 + 1e-12 * std::abs(plain)) << "edge " << edges[i];
  }
}

TEST(PassbandPeak, DesignsGiveThePlainSearchsResults) {
  struct Row {
    const char* name;
    dsp::BandType type;
    Request request;
    bool butterworth;
  };
  const Row rows[] = {
      {"Butterworth bandstop order 10", dsp::BandType::bandstop,
       band_spec(1690, 1910, 1600, 2000, 10000, 40, 1), true},
      {"Butterworth lowpass, high order", dsp::BandType::lowpass, lowpass_spec(1000, 1150, 10000, 60, 0.5f),
       true},
      {"Butterworth highpass near FS/2", dsp::BandType::highpass,
       lowpass_spec(4999.5f, 4999.25f, 10000, 40, 1), true},
      {"Butterworth bandpass", dsp::BandType::bandpass, band_spec(1000, 3000, 1500, 2000, 10000, 50, 0.5f),
       true},
      {"Chebyshev bandstop order 10", dsp::BandType::bandstop,
       band_spec(1690, 1910, 1600, 2000, 10000, 70, 0.1f), false},
      {"Chebyshev lowpass near 0", dsp::BandType::lowpass, lowpass_spec(1, 1.5f, 10000, 40, 1), false},
      {"Chebyshev bandpass", dsp::BandType::bandpass, band_spec(5, 40, 10, 20, 10000, 40, 1), false},
      {"Chebyshev highpass, high order", dsp::BandType::highpass, lowpass_spec(2000, 1900, 10000, 80, 0.01f),
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const iir::PrototypeKind& kind = row.butterworth ? kButterworth : iir::kChebyshev;
    const iir::DesignOutcome out = iir::testing::run_design({row.name, row.type, row.request}, kind);
    ASSERT_EQ(out.status, iir::DesignStatus::Ok);
    const iir::exact::DigitalDesign exact =
        iir::sos_design(row.type, iir::widened(row.request), out.n, kind.chain, out.filter).design;
    expect_plain_results(exact.sections, row.type, row.request);
    expect_plain_results(iir::printed_sections(out.filter), row.type, row.request);
  }
}

// (1 - 2 rz cos(tz) z^-1 + rz^2 z^-2) / (1 - 2 rp cos(tp) z^-1 + rp^2 z^-2)
Biquad pole_zero_pair(double rp, double tp, double rz, double tz) {
  return {{1, -2 * rz * std::cos(tz), rz * rz}, {1, -2 * rp * std::cos(tp), rp * rp}};
}

TEST(PassbandPeak, ExtremeCascadesGiveThePlainSearchsResults) {
  const Request r = lowpass_spec(2500, 4000, 10000, 40, 1);
  const Biquad halfband = {{0.5, 0.5, 0}, {1, 0, 0}};
  struct Row {
    const char* name;
    std::vector<Biquad> sections;
  };
  const Row rows[] = {
      // |.|^2 of each section far below the double range.
      {"tiny gain", std::vector<Biquad>(40, Biquad{{1e-200, 1e-200, 0}, {1, 0, 0}})},
      {"huge gain", std::vector<Biquad>(40, Biquad{{1e200, -1e200, 0}, {1, 0, 0}})},
      // A pole on the unit circle at z = 1, the first grid point: infinite gain.
      {"pole at the first point", {halfband, {{1, 0, 0}, {1, -1, 0}}}},
      // A zero at z = 1: the first point has no finite logarithm.
      {"zero at the first point", {halfband, {{1, -1, 0}, {1, 0, 0}}}},
      // A pole on the circle at z = 1, cancelled by a zero there: still a
      // pole on the circle, with no finite peak.
      {"zero over zero", {{{1, -1, 0}, {1, -1, 0}}}},
      // A pole pair and a zero pair close to the unit circle that almost
      // cancel: a response flat to 1e-11, where the estimates are the
      // least accurate (their bound must follow the conditioning).
      {"near cancellation 1",
       {pole_zero_pair(0.9998736355890433, 0.42401998159054766, 0.99987363559382825, 0.42401998159040111)}},
      {"near cancellation 2",
       {pole_zero_pair(0.99999888092245959, 0.56718602687002528, 0.99999888092246092, 0.56718602687002528)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (std::string(row.name) == "zero over zero") {
      EXPECT_EQ(iir::check_cascade(row.sections, dsp::BandType::lowpass, r).log10_peak, INFINITY);
      continue;
    }
    expect_plain_results(row.sections, dsp::BandType::lowpass, r);
  }
}

}  // namespace
}  // namespace selvani
