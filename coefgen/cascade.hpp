// The filter coefgen works on, in double precision: a cascade of biquads
// normalised to a0 = 1, or the taps of an FIR filter; its response, its
// impulse response and its poles.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <vector>

#include "filter_file/reader.hpp"

namespace coefgen {

// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2): a = {a1, a2}.
struct Biquad {
  std::array<double, 3> b{};
  std::array<double, 2> a{};
};

struct Coefficients {
  bool iir = false;
  std::vector<Biquad> sections;  // iir
  std::vector<double> taps;      // !iir, h(0) first
};

// The file's filter with every section divided by its a0.
Coefficients from_filter(const filter_file::Filter& filter);

// The response at omega (radians per sample) of the first `count` sections
// (all of them by default), or of the FIR filter.
std::complex<double> response(const Coefficients& c, double omega);
// One section's response at w = e^(-i omega).
std::complex<double> section_response(const Biquad& section, std::complex<double> w);
std::complex<double> cascade_response(const std::vector<Biquad>& sections, std::size_t count, double omega);

// The signal x passed through one section in place (direct form I, from
// rest); the energy of the output, the sum of its squares.
double filter_in_place(const Biquad& section, std::vector<double>& x);

// The signal x passed through every section in place, the same values as
// filter_in_place section after section, the sections run side by side.
void filter_cascade_in_place(const std::vector<Biquad>& sections, std::vector<double>& x);

// The first `length` samples of the impulse response of the first `count`
// sections.
std::vector<double> impulse_response(const std::vector<Biquad>& sections, std::size_t count,
                                     std::size_t length);

// The largest modulus of the poles of the cascade (0 for an FIR filter).
double largest_pole_modulus(const Coefficients& c);

// The angles (0 to pi) of the poles of the first `count` sections: where
// the narrow peaks of a response lie.
std::vector<double> pole_angles(const std::vector<Biquad>& sections, std::size_t count);

}  // namespace coefgen
