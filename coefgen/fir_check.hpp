// The check of an FIR filter's taps against the bands of its
// specification: each band's worst point of |H|, found on a dense FFT grid
// (64 points per tap at least) and refined at every local maximum of the
// band's deviation that lies within 0.1 dB of its grid maximum. A peak of
// |H| is a few grid steps wide, so the grid misses none by more than
// about 0.01 dB, and every one that can be the worst is refined to the
// precision of double.
#pragma once

#include <vector>

#include "dsp/fir_bands.hpp"

namespace coefgen {

struct FirBandResult {
  dsp::FirBand band;
  bool stopband = false;  // amplitude 0: an attenuation, else a ripple
  // The worst point: the largest ripple (dB, 20 log10((A + D) / A)) of a
  // passband, the smallest attenuation (dB, -20 log10 |H|) of a stopband,
  // and its frequency in the unit of fs.
  double worst_db = 0.0;
  double at = 0.0;
  bool meets = true;
};

struct FirCheck {
  std::vector<FirBandResult> bands;
  bool meets = true;
};

FirCheck check_fir_bands(const std::vector<double>& taps, const dsp::FirSpec& spec);

}  // namespace coefgen
