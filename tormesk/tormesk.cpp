/*
 * Binds the shared IIR dialogue to the Chebyshev prototype and this program's texts.
 */
#include "tormesk/tormesk.hpp"

#include "iir/chebyshev_prototype.hpp"
#include "iir/dialogue.hpp"

namespace tormesk {

void run_tormesk(console::Console& console) {
  iir::run_iir_dialogue(console, kTormeskTexts, iir::kChebyshev);
}

}  // namespace tormesk
