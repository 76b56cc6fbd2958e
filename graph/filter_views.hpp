// The responses GRAPH draws of a filter read from its file, each a pure
// function of the filter in double precision: the level, the unwrapped
// phase and the group delay at given frequencies, and the impulse and step
// responses of the cascade or the FIR filter.
//
// Frequencies are normalised to the sampling frequency, 0 to 0.5.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graph/filter_file.hpp"

namespace graph {

// lo..hi in `points` points, evenly on a linear axis or, with `logarithmic`
// (0 < lo), evenly in log10 f; the first point is lo and the last is hi.
std::vector<double> frequency_grid(double lo, double hi, int32_t points, bool logarithmic);

// 20 log10 |H(f)|, the level itself (a gain of 1 at 0 dB, as sosfreqz
// and freqz give it), floored at `floor_db` (a zero of the response lies
// there). Always finite: a pole on the circle at one of the frequencies
// stands far above every other point instead.
std::vector<double> level_db_at(const Filter& filter, std::span<const double> frequencies, double floor_db);

// The phase of H(f) in degrees, unwrapped along the frequencies from the
// first one: each step is taken as the one of the 2 pi multiples that
// lies within half a turn of no change, as numpy.unwrap does. The sum of
// the sections' phases is unwrapped, so a section's own jump (a zero on
// the unit circle) stays a jump of 180 degrees. Always finite.
std::vector<double> phase_deg_at(const Filter& filter, std::span<const double> frequencies);

// The level (floored as level_db_at) and the unwrapped phase at the same
// frequencies from one evaluation of each polynomial per point, and with
// `delay` the group delay (group_delay_at; a long FIR filter's from the
// same transforms): a view left out is empty. The same numbers as the
// functions alone.
struct FrequencyViews {
  std::vector<double> level_db;
  std::vector<double> phase_deg;
  std::vector<double> delay;
};
FrequencyViews frequency_views_at(const Filter& filter, std::span<const double> frequencies, double floor_db,
                                  bool level, bool phase, bool delay = false);

// The group delay -d(phase)/d(omega) in samples, analytically: each
// polynomial c(w) = sum c_k w^k in w = exp(-j omega) delays by
// Re(sum k c_k w^k / c(w)); a cascade adds its numerators' delays and
// subtracts its denominators'. At a root on the unit circle the quotient is
// 0/0; there the delay is the mean of the two sides just off it (a root on
// the circle delays by half a sample everywhere else). Always finite.
std::vector<double> group_delay_at(const Filter& filter, std::span<const double> frequencies);

// How many samples of the impulse response matter: for an FIR filter its
// coefficients; for a cascade, run in double up to kMaxResponseSamples,
// the samples up to the last one whose magnitude reaches kDecayedFraction
// of the peak (at least 2).
inline constexpr int32_t kMaxResponseSamples = 8192;
inline constexpr double kDecayedFraction = 1e-6;
int32_t response_length(const Filter& filter);
// The same length of a cascade from its first kMaxResponseSamples samples.
int32_t response_length(std::span<const double> impulse);

// The first `length` samples of the impulse response and of the step
// response (the running sum of the impulse response, the cascade driven by
// a unit step). A response that grows beyond the double range stays at
// the largest finite value of its sign.
std::vector<double> impulse_response(const Filter& filter, int32_t length);
std::vector<double> step_response(const Filter& filter, int32_t length);
// Both at once, in about the time of one: the same samples as the two above.
struct TimeResponses {
  std::vector<double> impulse;
  std::vector<double> step;
};
TimeResponses time_responses(const Filter& filter, int32_t length);

}  // namespace graph
