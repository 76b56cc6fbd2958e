// WDESIG, the window-method designer of one narvok design: cutoff entry,
// the odd-length rule, the ideal half impulse response, the window and the
// highpass/bandstop conversion.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "files/record_file.hpp"
#include "narvok/window_request.hpp"
#include "narvok/window_steps.hpp"

namespace narvok {

using CoefficientArray = std::array<float, kMaxLength>;

// Ideal (unwindowed) half impulse response of the lowpass (types 1, 2) or
// bandpass (types 3, 4) prototype into c[0..nh-1]: c[k-1] belongs to the
// distance k-1 (odd n) or k-0.5 (even n) from the centre.
void ideal_half_response(int32_t n, dsp::BandType filter_type, const Cutoffs& cutoffs, CoefficientArray& c);

// The unit impulse minus the windowed prototype (highpass, bandstop); n odd.
void complement_half_response(int32_t nh, CoefficientArray& c);

// Mirrors the half response c[0..nh-1] into the n symmetric coefficients
// h(0..n-1), stored in `full`.
void expand_symmetric(int32_t n, const CoefficientArray& c, CoefficientArray& full);

// The half response of a request into c[0..nh-1] (nh of the final length)
// and the window's report lines. A pure function of a request the dialogue
// accepts.
std::vector<std::string> windowed_half_response(const WindowRequest& request, CoefficientArray& c);

// The dialogue's part of a design: the length check, the cutoffs, the
// Chebyshev parameters, the odd-length notice and the window's own value,
// as asked on the console (with their log lines); n is the length entered.
WindowRequest ask_window_request(console::Console& console, console::RecordFile* log, int32_t n,
                                 dsp::BandType filter_type, WindowType window_type);

// The designer. n may come back one larger (odd-length rule). `log` is
// null when logging is off. Returns the half response in c[0..nh-1], and
// the cutoffs entered.
Cutoffs wdesig(console::Console& console, console::RecordFile* log, int32_t& n, dsp::BandType filter_type,
               WindowType window_type, CoefficientArray& c);

}  // namespace narvok
