// What one narvok design is asked: the filter, the window, the length, the
// cutoffs and the window's own values. Plain values, the request of the
// design entry point (window_design.hpp) and of the dialogue's answers.
#pragma once

#include <cstdint>

#include "dsp/iir_spec.hpp"

namespace narvok {

// Longest filter the dialogue takes (a highpass or bandstop: 1023).
inline constexpr int32_t kMaxLength = 1024;

// A highpass or bandstop keeps its gain at half the sampling frequency,
// where a symmetric filter of even length has a zero: its length is odd.
constexpr bool needs_odd_length(dsp::BandType type) {
  return type == dsp::BandType::highpass || type == dsp::BandType::bandstop;
}

// Cutoffs normalised to the sampling frequency: fc for lowpass and
// highpass, the band edges fl < fh for bandpass and bandstop.
struct Cutoffs {
  float fc = 0.0f;
  float fl = 0.0f;
  float fh = 0.0f;
};

// The windows, numbered as in the window menu.
enum class WindowType : int32_t {
  kRectangular = 1,
  kTriangular = 2,
  kHamming = 3,
  kGeneralizedHamming = 4,
  kHann = 5,
  kKaiser = 6,
  kChebyshev = 7,
};

// Dolph-Chebyshev parameters derived before the odd-length rule.
struct ChebyshevSetup {
  float dp = 0.0f;         // sidelobe ripple, linear
  float df = 0.0f;         // transition (main lobe) width
  float x0 = 0.0f;         // abscissa of the main lobe centre
  float xn = 0.0f;         // N - 1 of the length the parameters were derived for
  float ripple_db = 0.0f;  // the ripple entered, which the window does not use
};

// The values of a window beyond its length: the generalized Hamming alpha,
// the Kaiser attenuation (dB), the Dolph-Chebyshev parameters.
struct WindowValues {
  float alpha = 0.0f;
  float attenuation = 0.0f;
  ChebyshevSetup chebyshev;
};

// One window design as asked: the filter, the window, the length entered
// (a highpass or bandstop of even length is made one longer), the cutoffs
// and the window's values (the Dolph-Chebyshev parameters derived for the
// length entered).
struct WindowRequest {
  dsp::BandType type = dsp::BandType::lowpass;
  WindowType window = WindowType::kRectangular;
  int32_t length = 0;
  Cutoffs cutoffs;
  WindowValues values;
};

// The length a request designs: one longer for an even highpass or bandstop.
constexpr int32_t final_length(const WindowRequest& request) {
  return request.length % 2 == 0 && needs_odd_length(request.type) ? request.length + 1 : request.length;
}

}  // namespace narvok
