// The section table of an IIR design and the prototype handed from the
// analogue prototype stage to the band transformation.
//
// Row i (0-based here, row i+1 in the design notes) is the section
//   (a0 + a1*x + a2*x^2) / (b0 + b1*x + b2*x^2),
// x being the Laplace variable s while the table holds analogue sections
// and z once the bilinear transform has run. The index of each coefficient
// is the power of x it multiplies (powers of z, not of 1/z).
#pragma once

#include <array>
#include <cstdint>

namespace iir {

// Orders up to 99. A Chebyshev prototype of odd order stores one pole more
// than its order, and a band design has as many sections as the order, so
// 99 + 1 entries cover every table.
inline constexpr int32_t kMaxOrder = 99;
inline constexpr int32_t kTableCapacity = kMaxOrder + 1;

struct Section {
  float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f;
  float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
};

using SectionTable = std::array<Section, kTableCapacity>;

// Analogue lowpass prototype: order n, m rows (a first-order row first when
// n is odd, then one second-order row per pole pair, most damped first),
// passband edge omegac in rad/s. rows[0..m-1] hold the sections; each has
// the numerator 1.
struct Prototype {
  int32_t n = 0;
  int32_t m = 0;
  float omegac = 1.0f;
  SectionTable rows{};
};

// Number of prototype rows of an order-n prototype.
constexpr int32_t prototype_rows(int32_t n) { return n % 2 == 1 ? n / 2 + 1 : n / 2; }

}  // namespace iir
