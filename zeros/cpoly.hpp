// Zeros of a polynomial with complex double-precision coefficients, by the
// three-stage complex zero finder (no-shift, fixed-shift and variable-shift
// steps, each zero deflated before the next).
#pragma once

#include <cstdint>
#include <span>

namespace zeros {

inline constexpr int32_t kMaxDegree = 99;

// opr/opi: the degree+1 coefficients, highest power first. On success the
// degree zeros are in zeror/zeroi: zeros at the origin first, then the
// zeros in the order found, the last from the final linear factor.
// Returns FAIL: true when the leading coefficient is zero, when the degree
// lies outside 1..99, the spans are too short or a coefficient or its
// modulus is not finite (nothing written then), or when fewer than `degree`
// zeros were found (those found are in the first positions, the rest
// untouched); the latter includes coefficients so far apart in modulus that
// the scaling step would overflow double precision.
// Each call works in its own local storage: calls never affect each other.
bool cpoly(std::span<const double> opr, std::span<const double> opi, int32_t degree, std::span<double> zeror,
           std::span<double> zeroi);

}  // namespace zeros
