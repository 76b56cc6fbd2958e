// selvani: the IIR designer with the Butterworth prototype. It shares the
// dialogue, the transformations and the report of tormesk and differs only
// in its prototype and these texts.
#pragma once

#include "console/console.hpp"
#include "iir/dialogue.hpp"

namespace selvani {

inline constexpr iir::ProgramTexts kSelvaniTexts{
    "         (Butterworth Approximation)",
    "selvani.log",
    "Butterworth IIR Filter Design:",
    "==============================",
    "Enter Passband Ripple in dB...",
    "You have entered invalid passband ripple",
    "selvani",
};

void run_selvani(console::Console& console);

}  // namespace selvani
