// The check of an FIR filter's taps against the bands of its
// specification: each band's worst point of |H|, with a proven bound on
// the whole band, and the verdict against the band's target with the
// suite's one tolerance (a miss of more than kFirToleranceDb fails).
//
// The response is expanded in a Taylor polynomial about every point of a
// grid of m >= 2N points (coefgen/fir_spectrum.*: one FFT per two powers).
// The centred response G(omega) = e^(i omega (N - 1) / 2) H(omega) is of
// exponential type K = (N - 1) / 2, so Bernstein's inequality bounds its
// derivatives, |G^(p)| <= K^p sup|G| <= K^p sum |h_n|, and the polynomial
// of order p about a grid point leaves at most
//   sum |h_n| (K h)^(p+1) / (p+1)!,   h = pi / m, K h <= pi / 4,
// anywhere in the point's cell |omega - omega_k| <= h; p grows until that
// is below 1e-14 of sum |h_n|. On each cell, clipped to the band, a
// candidate level b of the band's worst is proved by showing a polynomial
// in tau = (omega - omega_k) / h non-positive: |T|^2 - (b A - R)^2 (|H|
// below b A; A = 1 in a stopband) and ((2 - b) A + R)^2 - |T|^2 (|H|
// above (2 - b) A in a passband). Its largest value comes from Newton's
// iteration on its derivative, and a bound on either side of that point
// from the polynomial re-centred there (where the quadratic term outweighs
// every higher one, nothing beyond the linear term can rise); a cell that
// is not yet proved is halved. A point found above b raises the band's
// worst, and the level proved is the worst found and 1e-6 dB.
// Cells are taken from the highest crude bound down, so the worst is found
// first and most cells are proved by their crude bound alone.
//
// Where the desired amplitude of a sloped band reaches zero the ratio
// (A + D) / A has no bound near that point; such a cell is only sampled.
#pragma once

#include <memory>
#include <vector>

#include "dsp/fir_bands.hpp"

namespace coefgen {

// A band misses its target when it does so by more than this: the tolerance
// of the IIR check, of firdesign's targets and of GRAPH's mask.
inline constexpr double kFirToleranceDb = 0.01;

struct FirBandResult {
  dsp::FirBand band;
  bool stopband = false;  // amplitude 0: an attenuation, else a ripple
  // The worst point found: the largest ripple (dB, 20 log10((A + D) / A))
  // of a passband, the smallest attenuation (dB, -20 log10 |H|) of a
  // stopband, and its frequency in the unit of fs.
  double worst_db = 0.0;
  double at = 0.0;
  // Proven: no point of the band has a larger ripple (or a smaller
  // attenuation); within 1e-6 dB of worst_db but where a sloped band's
  // amplitude reaches zero.
  double bound_db = 0.0;
  bool meets = true;
};

struct FirCheck {
  std::vector<FirBandResult> bands;
  bool meets = true;
};

FirCheck check_fir_bands(const std::vector<double>& taps, const dsp::FirSpec& spec);

// The verdict alone, for many quantizations of one filter (--min-bits):
// the unquantized filter's bands are measured once. A quantized filter
// q = h + e fails at once where a point of its grid misses; it meets at
// once where every band of h meets with room for sup|E| (bounded from the
// grid of E = Q - H and its slope); only between the two is it checked
// in full, against the level allowed itself.
class FirVerdicts {
 public:
  FirVerdicts(const std::vector<double>& taps, const dsp::FirSpec& spec);
  ~FirVerdicts();
  FirVerdicts(const FirVerdicts&) = delete;
  FirVerdicts& operator=(const FirVerdicts&) = delete;

  bool meets(const std::vector<double>& quantized) const;

 private:
  struct Reference;
  std::unique_ptr<Reference> reference_;
};

}  // namespace coefgen
