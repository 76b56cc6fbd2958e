/*
 * Runs the shared IIR dialogue with this program's texts and Butterworth functions.
 */
#include "selvani/selvani.hpp"

#include "selvani/butterworth_prototype.hpp"

namespace selvani {

void run_selvani(console::Console& console) { iir::run_iir_dialogue(console, kSelvaniTexts, kButterworth); }

}  // namespace selvani
