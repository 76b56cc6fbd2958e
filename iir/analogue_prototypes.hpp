// The analogue lowpass prototypes of the IIR designs, in double precision: the
// passband edge at Omega = 1, the stopband edge at the selectivity sigma.
//
//   Butterworth   attenuation exactly AP at 1, monotone
//   Chebyshev I   ripple AP up to 1
//   Chebyshev II  equiripple stopband of exactly AS from sigma on
//   elliptic      ripple AP up to 1, equiripple AS from 1/k <= sigma on
//   Bessel        attenuation exactly AP at 1, monotone
#pragma once

#include <complex>
#include <cstdint>
#include <string_view>
#include <vector>

namespace iir::exact {

enum class Prototype { butterworth = 1, chebyshev1, chebyshev2, elliptic, bessel };

// "butterworth", "chebyshev1", ... (the command-line and filter.sos names).
std::string_view prototype_name(Prototype prototype);
// "Butterworth", "Chebyshev I", ... (the dialogue's and the log's names).
std::string_view prototype_title(Prototype prototype);

// Roots of a real polynomial: each complex pair by its member with a
// positive imaginary part, the real roots, and (for zeros) the pairs on the
// imaginary axis by their positive Omega, kept apart so that they stay
// exactly on the axis through every transformation and land exactly on
// the unit circle.
struct Roots {
  std::vector<std::complex<double>> pairs;
  std::vector<double> reals;
  std::vector<double> axis;
  int32_t count() const { return static_cast<int32_t>(2 * pairs.size() + reals.size() + 2 * axis.size()); }
};

struct AnaloguePrototype {
  Roots poles;
  Roots zeros;  // the zeros left to the order lie at infinity
  // |H(0)| relative to the largest passband gain: 1, or 1/sqrt(1 + eps^2)
  // for a Chebyshev I or elliptic prototype of even order.
  double dc_gain = 1.0;
};

// 10^(a/10) - 1, without the cancellation of a small a.
double db_excess(double a_db);

// The prototype of order n (1..99) for the attenuations AP and AS in dB and
// the selectivity sigma > 1 (used by Chebyshev II alone).
AnaloguePrototype analogue_prototype(Prototype prototype, int32_t n, double ap, double as, double sigma);

// The Bessel prototype's attenuation in dB at Omega (> 0), for order n,
// normalised to AP at Omega = 1.
double bessel_attenuation(int32_t n, double ap, double omega);

}  // namespace iir::exact
