// WDESIG, the window-method designer of one narvok design: cutoff entry,
// the odd-length rule, the ideal half impulse response, the window and the
// highpass/bandstop conversion.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/record_file.hpp"
#include "narvok/window_steps.hpp"

namespace narvok {

inline constexpr int32_t kMaxLength = 1024;
using CoefficientArray = std::array<float, kMaxLength>;

// The band of a design, numbered as in the filter-type menu.
enum class FilterType : int32_t { kLowpass = 1, kHighpass = 2, kBandpass = 3, kBandstop = 4 };

// Cutoffs normalised to the sampling frequency: fc for lowpass and
// highpass, the band edges fl < fh for bandpass and bandstop.
struct Cutoffs {
  float fc = 0.0f;
  float fl = 0.0f;
  float fh = 0.0f;
};

// Ideal (unwindowed) half impulse response of the lowpass (types 1, 2) or
// bandpass (types 3, 4) prototype into c[0..nh-1]: c[k-1] belongs to the
// distance k-1 (odd n) or k-0.5 (even n) from the centre.
void ideal_half_response(int32_t n, FilterType filter_type, const Cutoffs& cutoffs, CoefficientArray& c);

// The unit impulse minus the windowed prototype (highpass, bandstop); n odd.
void complement_half_response(int32_t nh, CoefficientArray& c);

// Mirrors the half response c[0..nh-1] into the n symmetric coefficients
// h(0..n-1), stored in `full`.
void expand_symmetric(int32_t n, const CoefficientArray& c, CoefficientArray& full);

// One window design as asked: the filter, the window, the length entered
// (a highpass or bandstop of even length is made one longer), the cutoffs
// and the window's values (the Dolph-Chebyshev parameters derived for the
// length entered).
struct WindowRequest {
  FilterType type = FilterType::kLowpass;
  WindowType window = WindowType::kRectangular;
  int32_t length = 0;
  Cutoffs cutoffs;
  WindowValues values;
};

// The length a request designs: one longer for an even highpass or bandstop.
int32_t final_length(const WindowRequest& request);

// The half response of a request into c[0..nh-1] (nh of the final length)
// and the window's report lines. A pure function of a request the dialogue
// accepts.
std::vector<std::string> windowed_half_response(const WindowRequest& request, CoefficientArray& c);

// The dialogue's part of a design: the length check, the cutoffs, the
// Chebyshev parameters, the odd-length notice and the window's own value,
// as asked on the console (with their log lines); n is the length entered.
WindowRequest ask_window_request(console::Console& console, console::RecordFile* log, int32_t n,
                                 FilterType filter_type, WindowType window_type);

// The designer. n may come back one larger (odd-length rule). `log` is
// null when logging is off. Returns the half response in c[0..nh-1], and
// the cutoffs entered.
Cutoffs wdesig(console::Console& console, console::RecordFile* log, int32_t& n, FilterType filter_type,
               WindowType window_type, CoefficientArray& c);

}  // namespace narvok
