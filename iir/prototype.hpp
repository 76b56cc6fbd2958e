// What an IIR program supplies as its analogue prototype: the order ratio
// from the design targets, and the rows for a chosen order. The shared
// machinery turns the ratio into the order and refuses orders the tables
// cannot hold.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include "iir/design_targets.hpp"
#include "iir/section_table.hpp"

namespace iir {

// The same prototype in closed form and double precision, for the
// independent design of filter.sos: one pole per row of the table, in the
// rows' order (the real pole first for odd n, then the upper pole of each
// pair from the most to the least damped).
struct ExactPrototype {
  std::vector<std::complex<double>> row_poles;
  double omegac = 1.0;   // passband edge in rad/s
  double dc_gain = 1.0;  // |H(0)| once the passband peak is 1
};

struct PrototypeKind {
  // The real order ratio XN; the order is the integer part of XN + 1.
  float (*order_ratio)(const DesignTargets& targets);
  // The prototype of order n (1 <= n <= kMaxOrder) for passband ripple ap.
  Prototype (*build)(int32_t n, float ap, const DesignTargets& targets);
  // The closed-form double-precision prototype of order n for ripple ap.
  ExactPrototype (*exact)(int32_t n, double ap);
};

// Poles -a cos(phi) + j b sin(phi) on the ellipse of half-axes a (real)
// and b (imaginary), at phi = i pi/n (odd n) or (2i + 1) pi/(2n) (even n)
// for row i = 0, 1, ...: the row order of the section table.
std::vector<std::complex<double>> ellipse_row_poles(int32_t n, double a, double b);

enum class OrderStatus {
  Ok,
  AboveLimit,  // the order exceeds kMaxOrder (`needed` holds it when finite)
  Unbounded,   // no finite order meets the specification in single precision
};

struct OrderResult {
  OrderStatus status = OrderStatus::Ok;
  int32_t n = 0;        // the order when Ok
  double needed = 0.0;  // the order the specification asks for when AboveLimit
};

// N = trunc(XN + 1): a ratio that is exactly an integer k gives k + 1,
// every other ratio the next integer above it. XN + 1 is formed in double
// so that a ratio just below an integer cannot round up to it.
OrderResult order_from_ratio(float xn);

}  // namespace iir
