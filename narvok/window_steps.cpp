#include "narvok/window_steps.hpp"

namespace narvok {

ChebyshevSetup chebyshev_entry(console::Console&, console::RecordFile*, int32_t, int32_t) {
  return {};
}

void window_step(console::Console& console, console::RecordFile*, int32_t window_type, int32_t n,
                 int32_t, int32_t, HalfWindow&, const ChebyshevSetup&) {
  if (window_type == kRectangular) {
    console.show(" RECTANGULAR WINDOW-NF=" + console::int_field(n, 4));
  }
}

}  // namespace narvok
