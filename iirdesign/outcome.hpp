// A whole design of iirdesign: the order (the minimum, or the one asked
// for), the digital sections and their check. The minimum order from the
// closed forms is raised, a step at a time, while the check finds the
// design short of its specification by more than the check's tolerance.
#pragma once

#include <cstdint>
#include <optional>

#include "iirdesign/design.hpp"
#include "iirdesign/design_check.hpp"

namespace iirdesign {

// The highest order designed: 99 for every prototype.
int32_t order_limit(Prototype prototype);

enum class OutcomeStatus { ok, above_limit, unbounded };

struct Outcome {
  OutcomeStatus status = OutcomeStatus::ok;
  int32_t order = 0;
  double needed_order = 0.0;  // above_limit: the order asked for
  bool raised = false;        // the minimum order of the closed form was raised by the check
  Geometry geometry;          // the band transformation designed with
  DigitalDesign design;
  DesignCheck check;
};

// With CheckDepth::verdict the check of a sound design proves the
// verdict only; a design that misses carries the figures of every band.
Outcome design_specification(Prototype prototype, const Specification& spec,
                             std::optional<int32_t> fixed_order = std::nullopt,
                             CheckDepth depth = CheckDepth::figures);

}  // namespace iirdesign
