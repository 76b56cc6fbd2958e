// Designs one filter of each kind through the installed library and checks
// each against its specification; exits 1 on any miss.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "dsp/band_check.hpp"
#include "dsp/response.hpp"
#include "fds/fir.hpp"
#include "fds/iir.hpp"

namespace {

// |H| at f cycles per sample.
double magnitude(const std::vector<double>& h, double f) {
  return std::abs(dsp::fir_response(h, 2.0 * std::numbers::pi * f));
}

int report(const char* what, bool good) {
  std::printf("%s: %s\n", what, good ? "meets" : "misses");
  return good ? 0 : 1;
}

}  // namespace

int main() {
  int failures = 0;

  // An equiripple lowpass of 101 taps, pass to 0.2, stop from 0.25.
  firdesign::Request request;
  request.spec.bands = {{0.0, 0.2, 1.0, 1.0, 1.0}, {0.25, 0.5, 0.0, 0.0, 1.0}};
  request.length = 101;
  const fds::FirFilter equiripple = fds::design_fir(request);
  failures +=
      report("equiripple lowpass", equiripple.outcome.met() && magnitude(equiripple.taps, 0.3) < 1e-3);

  // narvok's Hamming lowpass of 51 taps at 0.2.
  narvok::WindowRequest window;
  window.type = dsp::BandType::lowpass;
  window.window = narvok::WindowType::kHamming;
  window.length = 51;
  window.cutoffs.fc = 0.2f;
  const fds::FirFilter hamming = fds::design_window_classic(window);
  failures += report("Hamming lowpass", hamming.outcome.met() && magnitude(hamming.taps, 0.35) < 0.01);

  // An elliptic lowpass (pass to 1000 rad/s, stop from 2000, FS 10000,
  // 40 and 1 dB), judged again by the whole-band check.
  const dsp::IirSpec spec{dsp::BandType::lowpass, 2000, 1000, 0, 0, 0, 0, 10000, 40, 1};
  const fds::IirFilter elliptic = fds::design_iir(iirdesign::Prototype::elliptic, spec);
  const std::vector<dsp::Band> bands = {{true, 0.0, 1000, false, true}, {false, 2000, 5000, true, false}};
  failures +=
      report("elliptic lowpass", elliptic.outcome.met() && elliptic.order == 4 &&
                                     dsp::check_bands(elliptic.sections, bands, 10000, 40, 1).meets());
  return failures == 0 ? 0 : 1;
}
