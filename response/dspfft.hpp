// Module DSPFFT: in-place complex FFT of a power-of-two length, single
// precision, as a radix-8/4/2 decimation-in-frequency transform.
//
// As many radix-8 passes as the length allows, then one radix-4 or one
// radix-2 pass for the factor left over, then a bit-reversal reordering.
// The passes use the kernel e^{+i}; the forward transform conjugates the
// data before and after them.
#pragma once

#include <cstdint>
#include <span>

#include "console/console.hpp"

namespace response {

inline constexpr int32_t kFftMaxLog2 = 15;  // lengths 2^1 .. 2^15

// True when n is 2^m with 1 <= m <= 15.
bool fft_length_ok(int32_t n);

// Replaces (re, im) by its transform, in place; position p (from 0) holds
// time sample p on input and frequency bin p on output.
//   direction 1:  x(n) = (1/N) sum_k X(k) e^{+i 2 pi n k / N}  (inverse)
//   any other:    X(k) = sum_n x(n) e^{-i 2 pi n k / N}        (forward)
// Returns false, with both arrays untouched, when n is not a valid length
// or the arrays are shorter than n.
bool fft(int32_t direction, int32_t n, std::span<float> re, std::span<float> im);

// The same for a dialogue: a length that is not a power of two shows
// "N IS NOT A POWER OF 2" and ends the program with the plain stop.
void fft_or_stop(console::Console& console, int32_t direction, int32_t n, std::span<float> re,
                 std::span<float> im);

}  // namespace response
