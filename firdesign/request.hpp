// What one firdesign design asks: the bands (dsp::FirSpec, frequencies in
// the unit of FS), the length or its search, the symmetry and kind, the
// method and its window, and the variants (half-band, minimum phase).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dsp/fir_bands.hpp"

namespace firdesign {

inline constexpr int32_t kMinLength = 3;
inline constexpr int32_t kMaxLength = 131072;
inline constexpr int32_t kMaxBands = 16;

enum class Method { Equiripple, LeastSquares, Window };
enum class Symmetry { Even, Odd };
// Plain: the bands' amplitudes as given. Hilbert: odd symmetry, amplitude 1
// (the response -j sign(f) e^{-j 2 pi f M}). Differentiator: odd symmetry,
// amplitude A 2 pi f / FS over each band (A times j omega), weighted by 1/f
// in the equiripple design so that its relative error is levelled.
enum class Kind { Plain, Hilbert, Differentiator };
enum class WindowType { Rectangular, Triangular, Hamming, GeneralHamming, Hann, Kaiser, Chebyshev };

const char* method_name(Method method);          // "equiripple", "least-squares", "window"
const char* window_name(WindowType window);      // "rectangular", ..., "chebyshev"
const std::vector<std::string>& method_names();  // in the enum's order
const std::vector<std::string>& window_names();  // in the enum's order

struct Request {
  dsp::FirSpec spec;              // the bands as given (amplitudes of the magnitude), FS
  std::optional<int32_t> length;  // empty: --length auto, from the bands' targets
  Symmetry symmetry = Symmetry::Even;
  Kind kind = Kind::Plain;
  Method method = Method::Equiripple;
  WindowType window = WindowType::Kaiser;
  double alpha = 0.54;                       // the generalized Hamming window's
  std::optional<double> window_attenuation;  // Kaiser's and Dolph-Chebyshev's, dB
  bool halfband = false;
  bool minimum_phase = false;
};

// One band as the cores design it: frequencies in cycles per sample (0 to
// 0.5), the signed amplitude of the linear-phase convention (see
// linear_phase.hpp), the weight, constant or over f.
struct DesignBand {
  double lo = 0.0, hi = 0.0;
  double amp_lo = 0.0, amp_hi = 0.0;
  double weight = 1.0;
  bool weight_over_f = false;
};

// The bands of `request` in cycles per sample and the signed convention
// (a Hilbert band's amplitude -1, a differentiator's slope times 2 pi f).
std::vector<DesignBand> design_bands(const Request& request);

// Why a request cannot be designed (no design, status 1), or nothing: a
// type whose forced zero meets a band of non-zero amplitude, a length
// above the limit, a half-band layout that does not hold.
std::optional<std::string> refusal(const Request& request, int32_t length);

}  // namespace firdesign
