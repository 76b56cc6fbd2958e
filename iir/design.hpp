// One IIR design from its specification to the normalised digital
// sections: order, prototype, band transformation, bilinear transform.
#pragma once

#include <cstdint>

#include "iir/band_transform.hpp"
#include "iir/design_targets.hpp"
#include "iir/prototype.hpp"
#include "iir/request.hpp"

namespace iir {

enum class DesignStatus {
  Ok,
  AboveLimit,  // needs an order above kMaxOrder
  Unbounded,   // no finite order meets the specification
  OutOfRange,  // a value of the design overflows single precision
  NoPairing,   // a band quartic's zeros did not pair into conjugates
};

struct DesignOutcome {
  DesignStatus status = DesignStatus::Ok;
  int32_t n = 0;              // prototype order (when the order was found)
  double needed_order = 0.0;  // when AboveLimit
  AnalogueFilter filter{};    // the digital sections when Ok
};

DesignOutcome design_filter(dsp::BandType type, const Request& request, const DesignTargets& targets,
                            const PrototypeKind& prototype);

}  // namespace iir
