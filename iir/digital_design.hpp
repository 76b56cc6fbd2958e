// One IIR design, all in double precision (the one chain from a
// specification to filter.sos of every IIR program): the specification, the
// band geometry and selectivity, the minimum order, and the digital
// second-order sections from the prototype's zeros, poles and gain.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "dsp/biquad.hpp"
#include "dsp/iir_spec.hpp"
#include "iir/analogue_prototypes.hpp"

namespace iir {
using dsp::Biquad;
}  // namespace iir

namespace iir::exact {

using Band = dsp::BandType;

inline constexpr int32_t kMaxOrder = 99;

// Frequencies in rad/s (the sampling frequency too), attenuations in dB.
// A lowpass or highpass reads ws and wp, a bandpass or bandstop the four
// band edges.
using Specification = dsp::IirSpec;
using dsp::is_band;

// The rules of a specification, group by group as the dialogue asks them:
// the edges above 0 and in order; every edge strictly below FS/2; AS above
// 0 and at most 150 dB; AP above 0, at most 10 dB and below AS.
bool edges_valid(const Specification& spec);
bool sampling_valid(const Specification& spec);
bool stopband_valid(double as);
bool passband_valid(double ap, double as);

// The edges in the prewarped frequency Omega = tan(pi w / FS), where the
// bilinear transform is s = (z - 1)/(z + 1).
double prewarp(double w, double fs);

// The lowpass-to-band transformation of a specification and the
// selectivity sigma of its equivalent lowpass (passband edge 1, stopband
// edge sigma). Lowpass and highpass scale by the prewarped passband edge;
// bandpass and bandstop transform with the centre w0sq = Omega1 Omega2 and
// the width bw = Omega2 - Omega1 of the passband edges, sigma from the more
// demanding stopband edge. A bandstop first moves each passband edge into
// its transition band as far as that raises sigma (the lower edge, then
// the upper one): an order lower than its entered edges need.
struct Geometry {
  Band band = Band::lowpass;
  double scale = 0.0;           // lowpass, highpass: prewarped passband edge
  double w0sq = 0.0, bw = 0.0;  // bandpass, bandstop
  double sigma = 0.0;
};
Geometry band_geometry(const Specification& spec);
// The same with the entered passband edges for every band (a bandstop's
// stay where they are).
Geometry entered_geometry(const Specification& spec);

// The passband edges, in rad/s, that a bandpass or bandstop geometry
// transforms with: the entered ones, or a bandstop's moved ones.
std::pair<double, double> passband_edges(const Geometry& geometry, double fs);

// The smallest order of the prototype that meets AP and AS with the
// selectivity sigma, from the closed forms; may exceed kMaxOrder (infinity
// when none is finite). Bessel has no closed form: the smallest order up to
// kMaxOrder whose attenuation at sigma is AS, infinity when there is none.
double minimum_order(Prototype prototype, double ap, double as, double sigma);

struct DigitalDesign {
  // a0 = 1 in every section; the gain folded into the first numerator so
  // that the largest passband gain is 1 (or, where that numerator would
  // leave double's normal range, spread evenly over every section's
  // numerator: `gain_spread`). A first-order section has
  // b2 = a2 = 0. The pair closest to the unit circle comes last.
  std::vector<dsp::Biquad> sections;
  // Every digital zero and pole (conjugates included), and the gain k of
  // H(z) = k prod(1 - z_i/z) / prod(1 - p_i/z); 0 or infinity for a k
  // beyond the double range.
  std::vector<std::complex<double>> zeros, poles;
  double gain = 0.0;
  bool gain_spread = false;
};

// The design of order n (1..kMaxOrder) of the prototype for the geometry.
DigitalDesign digital_design(Prototype prototype, int32_t n, const Specification& spec,
                             const Geometry& geometry);

// The same chain in the section layout of a classic report (tormesk's and
// selvani's filter.sos), from the entered edges (entered_geometry): one
// section per row of the report (the real pole first for an odd order,
// then the pairs from the most to the least damped; a band design makes
// two sections of each pair), with the zeros of the type in every section
// (lowpass 1 + 2/z + 1/z^2, highpass 1 - 2/z + 1/z^2, bandpass 1 - 1/z^2,
// bandstop the notch pair). `report_denominators` (1, a1, a2 of each
// section of the report, or empty) decides only the order of the two
// sections of a band pole pair. For the prototypes without finite zeros
// (Butterworth, Chebyshev I).
DigitalDesign row_design(Prototype prototype, int32_t n, const Specification& spec,
                         const std::vector<std::array<double, 3>>& report_denominators);

}  // namespace iir::exact
