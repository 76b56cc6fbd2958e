#include "iirdesign/outcome.hpp"

#include <cmath>

namespace iirdesign {

int32_t order_limit(Prototype) { return kMaxOrder; }

Outcome design_specification(Prototype prototype, const Specification& spec,
                             std::optional<int32_t> fixed_order, CheckDepth depth) {
  Outcome out;
  const Geometry geometry = band_geometry(spec);
  out.geometry = geometry;
  const int32_t limit = order_limit(prototype);
  int32_t n = 0;
  if (fixed_order) {
    n = *fixed_order;
  } else {
    const double needed = minimum_order(prototype, spec.ap, spec.as, geometry.sigma);
    if (!std::isfinite(needed)) {
      out.status = OutcomeStatus::unbounded;
      return out;
    }
    const double whole = std::max(1.0, std::ceil(needed));
    if (whole > limit) {
      out.status = OutcomeStatus::above_limit;
      out.needed_order = whole;
      return out;
    }
    n = static_cast<int32_t>(whole);
  }
  out.order = n;
  out.design = digital_design(prototype, n, spec, geometry);
  out.check = check_design(out.design.sections, spec, depth);
  // A design that misses at the minimum order by more than the check's
  // tolerance (a response at the limit of double precision, near 0 or
  // FS/2) gets up to three more orders; when none is sound the minimum
  // order is kept and its check tells what it misses. A prototype that
  // holds AP or AS exactly at its limit misses only by rounding, within
  // the tolerance, and keeps its order.
  for (int32_t more = n + 1; !fixed_order && !out.check.sound() && more <= std::min(n + 3, limit); ++more) {
    DigitalDesign d = digital_design(prototype, more, spec, geometry);
    DesignCheck c = check_design(d.sections, spec, depth);
    if (c.sound()) {
      out.order = more;
      out.raised = true;
      out.design = std::move(d);
      out.check = std::move(c);
    }
  }
  return out;
}

}  // namespace iirdesign
