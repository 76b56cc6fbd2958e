// The whole design of iirdesign as a pure function: a request as plain
// data in (the prototype, the specification in rad/s and dB, an order or
// none for the minimum), the order, the sections, their zeros, poles and
// gain, and their check out. No console, no file: the dialogue and the
// command line call it and report what it returns.
//
//   iirdesign::DesignRequest r;
//   r.prototype = iirdesign::Prototype::elliptic;
//   r.specification = {iirdesign::Band::lowpass, 2000, 1000, 0, 0, 0, 0, 10000, 60, 0.5};
//   const iirdesign::Outcome o = iirdesign::design(r);
//   if (o.status == iirdesign::OutcomeStatus::ok) use(o.order, o.design.sections, o.design.zeros, o.check);
#pragma once

#include <cstdint>
#include <optional>

#include "iirdesign/outcome.hpp"

namespace iirdesign {

struct DesignRequest {
  Prototype prototype = Prototype::elliptic;
  Specification specification;
  std::optional<int32_t> order;            // none: the minimum order that meets the specification
  CheckDepth depth = CheckDepth::figures;  // verdict: the figures of a sound band only within its limit
};

inline Outcome design(const DesignRequest& request) {
  return design_specification(request.prototype, request.specification, request.order, request.depth);
}

}  // namespace iirdesign
