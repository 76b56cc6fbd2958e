// Test helpers: run one design from a specification, and evaluate the
// reported cascade on the unit circle.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "iir/design.hpp"

namespace iir::testing {

struct Case {
  const char* name;
  dsp::BandType type;
  Request request;
};

inline Request lowpass_spec(float wp, float ws, float fs, float as, float ap) {
  Request s;
  s.wp = wp;
  s.ws = ws;
  s.fs = fs;
  s.as = as;
  s.ap = ap;
  return s;
}

inline Request band_spec(float ws1, float ws2, float wp1, float wp2, float fs, float as, float ap) {
  Request s;
  s.ws1 = ws1;
  s.ws2 = ws2;
  s.wp1 = wp1;
  s.wp2 = wp2;
  s.fs = fs;
  s.as = as;
  s.ap = ap;
  return s;
}

inline DesignOutcome run_design(const Case& c, const PrototypeKind& kind) {
  const DesignTargets t = compute_design_targets(c.type, c.request, pi_constant());
  return design_filter(c.type, c.request, t, kind);
}

// |H(e^{j w T})| of the cascade, w in rad/s, evaluated in double.
inline double magnitude(const AnalogueFilter& f, double w, double fs) {
  const std::complex<double> z = std::polar(1.0, 2.0 * M_PI * w / fs);
  std::complex<double> h = 1.0;
  for (int32_t i = 0; i < f.nsec; ++i) {
    const Section& s = f.sections[i];
    h *= (static_cast<double>(s.a0) + z * (static_cast<double>(s.a1) + z * static_cast<double>(s.a2))) /
         (static_cast<double>(s.b0) + z * (static_cast<double>(s.b1) + z * static_cast<double>(s.b2)));
  }
  return std::abs(h);
}

// Attenuation in dB relative to the reference gain.
inline double attenuation_db(const AnalogueFilter& f, double w, double fs, double reference) {
  return -20.0 * std::log10(magnitude(f, w, fs) / reference);
}

// The largest pole modulus of the cascade.
inline double largest_pole_modulus(const AnalogueFilter& f) {
  double largest = 0.0;
  for (int32_t i = 0; i < f.nsec; ++i) {
    const Section& s = f.sections[i];
    if (s.b2 == 0.0f) {  // first-order section z + b0 (b1 = 1)
      largest = std::max(largest, std::abs(static_cast<double>(s.b0) / s.b1));
      continue;
    }
    const std::complex<double> a = s.b2, b = s.b1, c = s.b0;
    const std::complex<double> root = std::sqrt(b * b - 4.0 * a * c);
    largest = std::max({largest, std::abs((-b + root) / (2.0 * a)), std::abs((-b - root) / (2.0 * a))});
  }
  return largest;
}

// Evenly spaced points of [lo, hi], both ends included.
inline std::vector<double> grid(double lo, double hi, int points) {
  std::vector<double> g;
  for (int k = 0; k < points; ++k) g.push_back(lo + (hi - lo) * k / (points - 1));
  return g;
}

}  // namespace iir::testing
