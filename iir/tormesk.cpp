/*
 * Joins the Chebyshev prototype and this program's texts to the shared dialogue.
 */
#include "iir/tormesk.hpp"

#include "iir/chebyshev_prototype.hpp"
#include "iir/dialogue.hpp"

namespace iir {

void run_tormesk(console::Console& console) { run_iir_dialogue(console, kTormeskTexts, kChebyshev); }

}  // namespace iir
