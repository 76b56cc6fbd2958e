/*
 * Turns each FIR band into no, one or two absolute level bounds in dB over normalised frequencies.
 */
#include "graph/fir_mask.hpp"

#include <cmath>

namespace graph {

std::vector<MaskBand> fir_mask_bands(const dsp::FirSpec& spec) {
  std::vector<MaskBand> m;
  if (!(spec.fs > 0.0)) return m;
  for (const dsp::FirBand& b : spec.bands) {
    const double lo = b.lo / spec.fs, hi = b.hi / spec.fs;
    if (!(lo < hi) || b.amp_lo != b.amp_hi) continue;
    const double a = std::abs(b.amp_lo);
    if (b.target == dsp::FirBand::Target::Ripple && a > 0.0) {
      const double d = a * (std::pow(10.0, b.target_db / 20.0) - 1.0);
      // From a ripple of about 6.02 dB up, d reaches a: the lower edge has no logarithm, so only
      // the upper bound is added.
      if (a - d > 0.0) m.push_back({lo, hi, false, 20.0 * std::log10(a - d)});
      m.push_back({lo, hi, true, 20.0 * std::log10(a + d)});
    } else if (b.target == dsp::FirBand::Target::Attenuation) {
      m.push_back({lo, hi, true, -b.target_db});
    }
  }
  return m;
}

}  // namespace graph
