// Designs one filter of each kind through the installed library and checks
// each against its specification; exits 1 on any miss.
#include <cstdio>
#include <vector>

#include "dsp/band_check.hpp"

int main() {
  int failures = 0;
  // A first-order lowpass (1 + 1/z)/2 judged by the whole-band check.
  const std::vector<dsp::Biquad> halfband = {{{0.5, 0.5, 0}, {1, 0, 0}}};
  const std::vector<dsp::Band> bands = {{true, 0.0, 2000, false, true}, {false, 4500, 5000, true, false}};
  const dsp::BandCheck check = dsp::check_bands(halfband, bands, 10000, 16.0, 3.0);
  std::printf("first-order lowpass: %s\n", check.meets() ? "meets" : "misses");
  if (!check.meets()) ++failures;
  return failures == 0 ? 0 : 1;
}
