// Zero-input limit cycles of a cascade of second-order sections in the
// target's arithmetic. With no input a section's next output is
// Q(-a1 y1 - a2 y2), the rounding error e of Q at most E LSB; a periodic
// output is 1/A applied to its errors, so its amplitude is at most
// E |1/A|_1 LSB. Every state within that bound is walked: each walk ends at
// rest, leaves the bound (no cycle passes there) or closes a cycle. A
// section that rests after its input stops hands the next one a zero
// input, so a cascade none of whose sections cycles has no limit cycle.
// (The transposed form's wide states are the same sums after two steps.)
#pragma once

#include <cstdint>
#include <vector>

#include "coefgen/arithmetic.hpp"
#include "coefgen/cascade.hpp"

namespace coefgen {

// The most states a section's search walks.
inline constexpr int64_t kLimitCycleStates = int64_t{1} << 18;

struct SectionCycles {
  int64_t bound = 0;       // LSB
  bool exhaustive = true;  // every state within the bound walked
  int64_t amplitude = 0;   // the largest cycle's largest |y|, LSB; 0: none
  int64_t period = 0;      // of that cycle
};

struct LimitCycles {
  std::vector<SectionCycles> sections;
  bool proved = true;  // every section searched exhaustively
  bool found = false;
};

// `quantized` holds the coefficients as reals (for the bounds). With
// `stop_at_first` the search ends with the first section that cycles
// (`found` is the same; the later sections are not searched).
LimitCycles find_limit_cycles(const Program& program, const Coefficients& quantized,
                              bool stop_at_first = false);

}  // namespace coefgen
