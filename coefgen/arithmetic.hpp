// The integer arithmetic of a target, bit for bit: the signal words, the
// products of coefficient words and signal words, the accumulator, the
// rounding of each stage's output and its saturation or wrap-around.
//
// Every model is one engine with its parameters:
//   acc = sum of coefficient word x signal word, each product shifted left
//         to the finer of the two coefficient formats (fraction F + B - 1),
//         kept to `accumulator_bits` (saturated or wrapped at each sum);
//   y   = acc shifted right by F (truncated: floor; nearest: half an LSB
//         added first, ties upwards), then saturated or wrapped to B bits.
// cmsis-q15: B = 16, F = 15 - postShift, a 64-bit accumulator (5 products
//            of 31 bits never overflow it), truncation, saturation.
// cmsis-q31: B = 32, F = 31 - postShift, a 64-bit accumulator that wraps,
//            truncation, the result wrapped to 32 bits (its single guard
//            bit: inputs must be scaled for it).
// c --bits B: direct form I or transposed direct form II (whose two states
//            are accumulators), or the FIR direct form, with the options.
#pragma once

#include <cstdint>
#include <vector>

#include "coefgen/quantize.hpp"

namespace coefgen {

enum class Structure { DirectFormI, TransposedDirectFormII, Fir };
enum class Overflow { Saturate, Wrap };

struct Arithmetic {
  Structure structure = Structure::DirectFormI;
  int32_t bits = 16;  // of the signal words, fraction bits - 1
  int32_t numerator_fraction = 15;
  int32_t denominator_fraction = 15;
  int32_t accumulator_bits = 64;  // the whole width, the alignment included
  Overflow accumulator_overflow = Overflow::Wrap;
  Rounding rounding = Rounding::Truncate;  // of each output
  Overflow output_overflow = Overflow::Saturate;
};

// The aligned fraction F of the products' coefficient part, and how far
// the numerators' and the denominators' products are shifted left.
int32_t product_fraction(const Arithmetic& a);

// The coefficient words in the engine's form: b0 b1 b2 a1 a2 (the true
// denominators, subtracted), or the taps.
struct Program {
  Arithmetic arithmetic;
  std::vector<std::array<int64_t, 5>> sections;
  std::vector<int64_t> taps;
};

// The program of a quantized filter (the library layouts' stored -a1, -a2
// negated back).
Program make_program(const Arithmetic& a, const Quantized& q, bool negated_denominators);

// A real signal value as a signal word: rounded to nearest (ties away from
// zero), saturated to [-2^(B-1), 2^(B-1) - 1].
int64_t signal_word(double v, int32_t bits);

struct Simulated {
  std::vector<int64_t> y;  // the output words
  int64_t saturated = 0;   // outputs (of any stage) and sums clipped or wrapped
};

// The words x filtered from rest by the program, bit for bit (a cascade
// filters x in place: moved in, it is not copied).
Simulated simulate(const Program& p, std::vector<int64_t> x);

// One step of a second-order section in direct form I with zero input
// (x1 = x2 = 0): the next output word from the last two, and whether it
// saturated or wrapped. The recursion the limit-cycle search walks.
int64_t zero_input_step(const Program& p, std::size_t section, int64_t y1, int64_t y2);

// The error one rounding of the outputs adds, in output LSB: its mean and
// its variance, for `dropped` bits dropped (uniform over the dropped
// bits' values; no error when none are dropped).
struct RoundingError {
  double mean = 0.0;
  double variance = 0.0;
  double largest = 0.0;  // of its magnitude
};
RoundingError rounding_error(Rounding r, int32_t dropped);

}  // namespace coefgen
