// tormesk: the IIR designer with the Chebyshev prototype. It runs the IIR
// dialogue of iir/ with its prototype and these texts.
#pragma once

#include "console/console.hpp"
#include "iir/dialogue.hpp"

namespace tormesk {

inline constexpr iir::ProgramTexts kTormeskTexts{
    "          (Chebyshev Approximation)",
    "tormesk.log",
    "Chebyshev IIR Filter Design:",
    "============================",
    "Enter Passband Attenuation in dB...",
    "You have entered invalid passband attn.",
    "tormesk",
};

void run_tormesk(console::Console& console);

}  // namespace tormesk
