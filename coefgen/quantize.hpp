// Quantization of the coefficients to the numbers of a target: two's
// complement fixed point of a given word length (with saturation, never
// wrap-around), then the real type the values are written in.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "coefgen/cascade.hpp"

namespace coefgen {

enum class Rounding {
  Nearest,   // to the nearest word, ties away from zero
  Truncate,  // the low bits dropped: towards minus infinity
};

enum class RealType { Double, Float };

struct FixedPoint {
  int32_t bits = 16;                // 2 to 32, the sign bit included
  std::optional<int32_t> fraction;  // forced; else the largest that fits
  Rounding rounding = Rounding::Nearest;
  // The embedded library layouts: one fraction length for the whole
  // cascade, at most bits - 1 (a postShift of 0 or more).
  bool one_fraction = false;
  // The library layouts store -a1 and -a2 (their recursion adds the
  // feedback terms): those are the values that are rounded and saturated.
  bool negated_denominators = false;
};

// One value as a word of `bits` bits with `fraction` fraction bits:
// round(v * 2^fraction), saturated to [-2^(bits-1), 2^(bits-1) - 1].
struct Word {
  int64_t value = 0;
  bool saturated = false;
};
Word to_word(double v, int32_t bits, int32_t fraction, Rounding rounding);

// The largest fraction length whose words hold every value without
// saturating; bits - 1 when every value is zero.
int32_t largest_fraction(const std::vector<double>& values, int32_t bits, Rounding rounding);

struct Quantized {
  Coefficients values;  // what the target holds, as reals
  bool fixed = false;
  int32_t bits = 0;
  // The fraction lengths of the numerators (or taps) and denominators.
  int32_t numerator_fraction = 0;
  int32_t denominator_fraction = 0;
  // b0 b1 b2 a1 a2, or b0 b1 b2 -a1 -a2 with negated_denominators.
  std::vector<std::array<int64_t, 5>> section_words;
  std::vector<int64_t> tap_words;
  int32_t saturated = 0;  // how many values saturated
};

// The coefficients as the target stores them: in fixed point when `fixed`
// is given, then rounded to `real` (no rounding for Double; the words of a
// fixed point of 24 bits or fewer are exact in Float).
Quantized quantize(const Coefficients& c, const std::optional<FixedPoint>& fixed, RealType real);

}  // namespace coefgen
