// What an IIR program supplies as its analogue prototype: the order ratio
// from the design targets, and the rows for a chosen order. The shared
// machinery turns the ratio into the order and refuses orders the tables
// cannot hold.
#pragma once

#include <cstdint>

#include "iir/analogue_prototypes.hpp"
#include "iir/design_targets.hpp"
#include "iir/section_table.hpp"

namespace iir {

struct PrototypeKind {
  // The real order ratio XN; the order is the integer part of XN + 1.
  float (*order_ratio)(const DesignTargets& targets);
  // The prototype of order n (1 <= n <= kMaxOrder) for passband ripple ap.
  Prototype (*build)(int32_t n, float ap, const DesignTargets& targets);
  // The same prototype in the double-precision chain, for filter.sos.
  exact::Prototype chain;
};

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
