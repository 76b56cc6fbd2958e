/*
 * Derives the numbers that fix a filter's order and shape from the requested band edges, sampling
 * frequency and attenuations. The edges are first prewarped to tangents; these give the
 * selectivity, while the attenuations alone give D2. Expressions are mostly evaluated in double
 * but rounded to float at each stored step, so merging or splitting steps can change the last
 * digits of a design.
 */
#include "iir/design_targets.hpp"

#include <cmath>
#include <limits>

namespace iir {

namespace {

// The single-precision 0.1 (0.100000001) of the decibel conversions.
constexpr double kTenth = static_cast<double>(0.1f);

float square(float x) { return static_cast<float>(std::pow(static_cast<double>(x), 2.0)); }

}  // namespace

float pi_constant() { return static_cast<float>(4.0 * std::atan(1.0)); }

float prewarp(float pi, float w, float fs) {
  // Doubling a float in double is exact, so only an edge at exactly half of FS matches.
  if (2.0 * static_cast<double>(w) == fs) return std::numeric_limits<float>::infinity();
  return static_cast<float>(std::tan((static_cast<double>(pi) * w) / fs));
}

float db_excess(float a_db) {
  const float power = static_cast<float>(std::pow(10.0, kTenth * a_db));
  return static_cast<float>(static_cast<double>(power) - 1.0);
}

DesignTargets compute_design_targets(dsp::BandType type, const Request& s, float pi) {
  DesignTargets d;
  d.pi = pi;
  d.twopi = static_cast<float>(2.0 * pi);
  d.t = static_cast<float>((2.0 * pi) / s.fs);

  if (!dsp::is_band(type)) {
    const float ts = prewarp(pi, s.ws, s.fs);
    const float tp = prewarp(pi, s.wp, s.fs);
    d.sel = static_cast<float>(static_cast<double>(tp) / ts);
  } else {
    d.tp1 = prewarp(pi, s.wp1, s.fs);
    d.tp2 = prewarp(pi, s.wp2, s.fs);
    d.bw = static_cast<float>(static_cast<double>(d.tp2) - d.tp1);
    d.w0sq = static_cast<float>(static_cast<double>(d.tp2) * d.tp1);
    const float ts2 = prewarp(pi, s.ws2, s.fs);
    const float ts1 = prewarp(pi, s.ws1, s.fs);
    const float sprod = static_cast<float>(static_cast<double>(ts1) * ts2);
    const double bw = d.bw, w0sq = d.w0sq;
    // The stopband edge that is harder to meet sets the selectivity. A
    // stopband edge at half the sampling frequency (TS2 = +inf) makes
    // SPROD infinite, so the finite lower edge is chosen.
    if (type == dsp::BandType::bandpass) {
      // With TP1=1, TP2=2, TS1=0.5 and TS2=3, SPROD=1.5 lies below W0SQ=2, so the upper edge is
      // used: 3*1/(9-2)=0.43, the reciprocal of the selectivity.
      d.sel = sprod < d.w0sq ? static_cast<float>((ts2 * bw) / (square(ts2) - w0sq))
                             : static_cast<float>((ts1 * bw) / (w0sq - square(ts1)));
    } else {
      d.sel = d.w0sq > sprod ? static_cast<float>(1.0 / ((ts1 * bw) / (w0sq - square(ts1))))
                             : static_cast<float>(1.0 / ((ts2 * bw) / (square(ts2) - w0sq)));
    }
  }

  d.d2 = static_cast<float>(static_cast<double>(db_excess(s.as)) / db_excess(s.ap));

  // Except for a highpass, SEL holds the reciprocal until here; the 0.43 above becomes 2.33.
  if (type != dsp::BandType::highpass) d.sel = static_cast<float>(1.0 / d.sel);
  return d;
}

}  // namespace iir
