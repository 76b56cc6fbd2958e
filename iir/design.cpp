#include "iir/design.hpp"

#include <cmath>

#include "iir/bilinear.hpp"

namespace iir {

namespace {

bool all_finite(const Section& s) {
  for (float v : {s.a0, s.a1, s.a2, s.b0, s.b1, s.b2})
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

DesignOutcome design_filter(dsp::BandType type, const Request& request, const DesignTargets& targets,
                            const PrototypeKind& prototype) {
  DesignOutcome out;
  // Edges so far below the sampling frequency that their tangents vanish
  // in single precision leave no selectivity at all (0/0).
  if (std::isnan(targets.sel) || !std::isfinite(targets.t)) {
    out.status = DesignStatus::OutOfRange;
    return out;
  }
  // A selectivity of 1 or below means the prewarped stopband and passband
  // edges coincide in single precision: no order separates them.
  if (!(targets.sel > 1.0f)) {
    out.status = DesignStatus::Unbounded;
    return out;
  }
  const OrderResult order = order_from_ratio(prototype.order_ratio(targets));
  if (order.status == OrderStatus::AboveLimit) {
    out.status = DesignStatus::AboveLimit;
    out.needed_order = order.needed;
    return out;
  }
  if (order.status == OrderStatus::Unbounded) {
    out.status = DesignStatus::Unbounded;
    return out;
  }
  out.n = order.n;

  const Prototype proto = prototype.build(order.n, request.ap, targets);
  switch (transform_prototype(type, targets, request.wp, proto, out.filter)) {
    case TransformStatus::Ok: break;
    case TransformStatus::OutOfRange: out.status = DesignStatus::OutOfRange; return out;
    case TransformStatus::NoPairing: out.status = DesignStatus::NoPairing; return out;
  }
  bilinear_transform(type, order.n, targets.t, out.filter);
  for (int32_t i = 0; i < out.filter.nsec; ++i) {
    if (!all_finite(out.filter.sections[i])) {
      out.status = DesignStatus::OutOfRange;
      return out;
    }
  }
  return out;
}

}  // namespace iir
