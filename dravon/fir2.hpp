// FIR2: optimal (weighted minimax, equiripple) linear-phase FIR design by
// the Remez exchange on a dense frequency grid, for filters with a
// symmetric impulse response of 3 to 128 coefficients and up to 5 bands.
//
// The design is a pure function of its inputs: every call builds
// its own grid and exchange state in local fixed-capacity storage and
// returns the first half of the impulse response together with what a
// caller or a test needs to judge it (status, deviation, final extremals,
// the grid it worked on).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace dravon {

inline constexpr int32_t kMaxCoefficients = 128;  // longest filter
inline constexpr int32_t kMinCoefficients = 3;
inline constexpr int32_t kMaxBands = 5;
inline constexpr int32_t kMaxHalf = kMaxCoefficients / 2;  // largest r, the number of cosine terms
// r+1 extremals and one working slot beyond them.
inline constexpr int32_t kExtremalCapacity = kMaxHalf + 2;
// 16 points per cosine term over at most 0.5 of band width, plus one point
// per band and the point beyond the last band's stop edge, with room to spare.
inline constexpr int32_t kGridCapacity = 1045;
inline constexpr int32_t kDefaultDensity = 16;
inline constexpr int32_t kMaxPasses = 25;

// Band b (counted from 0 here) runs from edges[2b] to edges[2b+1].
struct DesignInput {
  int32_t length = 0;  // N
  int32_t bands = 0;   // NB
  int32_t density = kDefaultDensity;
  std::array<float, 2 * kMaxBands> edges{};
  std::array<float, kMaxBands> amplitudes{};
  std::array<float, kMaxBands> weights{};
  friend bool operator==(const DesignInput&, const DesignInput&) = default;
};

enum class DesignStatus : int32_t {
  // Coefficients were produced.
  kConverged,          // the extremal search moved nothing
  kDeviationNotGrown,  // a pass gave a deviation not above the previous one:
                       // the failure report is due, the coefficients stand
  kPassLimit,          // 25 passes without convergence; the last one stands
  // Refused: no coefficients.
  kBadLength,            // N outside 3 .. 128
  kBadBandCount,         // NB outside 1 .. 5
  kBadDensity,           // grid density outside 1 .. kGridCapacity
  kBadBandEdges,         // an edge outside 0 .. 0.5, a band reversed, or bands
                         // not strictly increasing
  kBadBandValues,        // an amplitude or weight not finite, or a zero weight
  kGridOverflow,         // the grid would not fit its storage
  kGridTooShort,         // fewer grid points than the r+1 extremals
  kCoincidentAbscissae,  // two grid points with the same cos(2 pi f)
  kOverflow,             // a value of the design left the finite numbers
  kBeyondBound,          // a pass's deviation rose above the bound given to
                         // design_within: this length cannot reach it
};

// True when the status carries coefficients.
constexpr bool has_coefficients(DesignStatus s) {
  return s == DesignStatus::kConverged || s == DesignStatus::kDeviationNotGrown ||
         s == DesignStatus::kPassLimit;
}

// The dense grid after set-up: f(i), d(i), w(i) for i = 1..size stored at
// index i-1. For even N, d and w already carry the cos(pi f) scaling.
struct Grid {
  int32_t size = 0;  // n
  std::array<float, kGridCapacity> freq{};
  std::array<float, kGridCapacity> desired{};
  std::array<float, kGridCapacity> weight{};
};

struct DesignResult {
  DesignStatus status = DesignStatus::kBadLength;
  int32_t half = 0;          // r
  int32_t passes = 0;        // value of the pass counter when the exchange ended
  double deviation = 0;      // delta of the last pass, not negative
  bool transformed = false;  // recovery sampled in the stretched variable
  // e(1..r+1) at index 0..r: the grid indices (counted from 1) of the extremals
  // after the last pass.
  std::array<int32_t, kExtremalCapacity> extremals{};
  // H(1..r) at index 0..r-1: H(1) is the outermost coefficient.
  std::array<float, kMaxHalf> half_response{};
  Grid grid;
};

// Checks the band edges and builds the frequencies of the grid: the part of
// the design that depends on the layout alone. Returns the refusal the
// design would give, or nothing when the layout can be designed.
std::optional<DesignStatus> layout_refusal(int32_t length, int32_t bands, int32_t density,
                                           const std::array<float, 2 * kMaxBands>& edges);

// The whole design: grid, initial extremals, exchange, recovery.
DesignResult design(const DesignInput& input);

// The design, given up (kBeyondBound, no coefficients) at the first pass
// whose deviation delta exceeds `deviation_bound`. Until then it is the
// design above, pass for pass; with an infinite bound it is that design.
//
// Why a pass may decide: delta of a pass is the levelled error of the r+1
// current extremals, the smallest largest weighted error that any filter
// of this length reaches on those r+1 grid points (the alternation
// theorem on a finite set). So when delta exceeds the bound, every filter
// of this length, this design's final one included, has a weighted error
// above the bound at some grid point, whatever the later passes do.
DesignResult design_within(const DesignInput& input, double deviation_bound);

// Full symmetric response h(1..N) at index 0..N-1 from H(1..r).
std::array<float, kMaxCoefficients> full_response(const std::array<float, kMaxHalf>& half, int32_t length);

}  // namespace dravon
