// tormesk: the IIR designer with the Chebyshev prototype.
#pragma once

#include "console/console.hpp"
#include "iir/dialogue.hpp"

namespace iir {

inline constexpr ProgramTexts kTormeskTexts{
    "          (Chebyshev Approximation)",
    "tormesk.log",
    "Chebyshev IIR Filter Design:",
    "============================",
    "Enter Passband Attenuation in dB...",
    "You have entered invalid passband attn.",
    "tormesk",
};

void run_tormesk(console::Console& console);

}  // namespace iir
