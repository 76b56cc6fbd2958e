// The driver of the one-off sweep of the whole-band IIR check
// (tools/iir_band_sweep.py), outside the test run. It reads cases from
// standard input and prints the check's findings, one case per line:
//
//   case FS AS AP NBANDS NSECTIONS
//   band PASS LO HI LO_IS_EDGE HI_IS_EDGE      (NBANDS lines)
//   b0 b1 b2 a0 a1 a2                          (NSECTIONS lines)
//   points K theta_1 ... theta_K               (gain_db at K angles)
//
// Built with the suite: cmake --build build --target iir_band_sweep
// (build/tools/iir_band_sweep).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "iir/bands.hpp"

int main() {
  std::string word;
  while (std::cin >> word) {
    if (word != "case") return 1;
    double fs = 0, as = 0, ap = 0;
    int nbands = 0, nsections = 0;
    std::cin >> fs >> as >> ap >> nbands >> nsections;
    std::vector<iir::Band> bands(nbands);
    for (iir::Band& b : bands) {
      int pass = 0, lo_edge = 0, hi_edge = 0;
      std::cin >> word >> pass >> b.lo >> b.hi >> lo_edge >> hi_edge;
      b.passband = pass != 0, b.lo_is_edge = lo_edge != 0, b.hi_is_edge = hi_edge != 0;
    }
    std::vector<dsp::Biquad> sections(nsections);
    for (dsp::Biquad& s : sections) std::cin >> s.b[0] >> s.b[1] >> s.b[2] >> s.a[0] >> s.a[1] >> s.a[2];
    int k = 0;
    std::cin >> word >> k;
    std::vector<double> thetas(k);
    for (double& t : thetas) std::cin >> t;
    iir::BandCheckTolerances tolerances;
    tolerances.verdict_only = std::getenv("VERDICT") != nullptr;
    const iir::BandCheck check = iir::check_bands(sections, bands, fs, as, ap, tolerances);
    std::printf("peak %.17g %.17g unstable %zu", check.log10_peak, check.peak_frequency,
                check.unstable.size());
    for (const iir::BandWorst& w : check.bands)
      std::printf(" band %.17g %.17g %d", w.attenuation, w.frequency, w.at_edge ? 1 : 0);
    std::printf(" points");
    for (const double t : thetas) std::printf(" %.17g", iir::gain_db(sections, t));
    std::printf("\n");
  }
}
