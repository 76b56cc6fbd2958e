// One-off sweep: firdesign's design and check over random specifications
// of 3 to 20,000 taps (every method, symmetry, kind, fixed lengths and
// --length auto), looking for a silent failure: a design reported as done
// (no failure, no warning) whose taps are not finite, miss a target, or
// stray beyond the check's measured worst deviation at random points of a
// band (summed directly, by more than 0.01 dB). Not part of the tests; it
// is built with the suite (build/tools/):
//   cmake --build build --target firdesign_sweep
//   build/tools/firdesign_sweep [seconds, 60] [seed, 1] [method, all] [gap scale, 1]
// A method (equiripple, least-squares, window) restricts the sweep to it;
// the gap scale multiplies every transition (wide gaps: 4 or more).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "firdesign/design.hpp"
#include "firdesign/linear_phase.hpp"

using namespace firdesign;

namespace {

struct Tally {
  int designs = 0, done = 0, warned = 0, refused = 0, silent = 0;
  int solve_warnings = 0;  // a least-squares solve short of its accuracy
  std::map<std::string, int> by_method;
  double slowest_ms = 0.0;
  int slowest_length = 0;
};

Request random_request(std::mt19937_64& rng, int method, double gap_scale) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Request r;
  r.method = static_cast<Method>(rng() % 3);
  if (method >= 0) r.method = static_cast<Method>(method);
  r.window = static_cast<WindowType>(rng() % 7);
  r.window_attenuation = 20.0 + 100.0 * u(rng);
  r.alpha = 0.5 + 0.5 * u(rng);
  const int kind = static_cast<int>(rng() % 8);
  r.kind = kind == 0 ? Kind::Hilbert : kind == 1 ? Kind::Differentiator : Kind::Plain;
  r.symmetry = kind == 2 ? Symmetry::Odd : Symmetry::Even;
  const bool automatic = rng() % 4 == 0 && r.kind == Kind::Plain;
  // Lengths log-uniform over 3 .. 20000.
  const auto length =
      static_cast<int32_t>(std::exp(std::log(3.0) + u(rng) * (std::log(20000.0) - std::log(3.0))));
  if (!automatic) r.length = length;
  const int nb = r.kind == Kind::Plain ? 1 + static_cast<int>(rng() % 4) : 1;
  // Edges: sorted random points; each band from one point to the next,
  // transitions of a few 1/N so the designs are neither trivial nor absurd.
  const double transition = gap_scale * std::max(1.0 / length, 0.002) * (1.0 + 4.0 * u(rng));
  double at = (r.kind == Kind::Plain && r.symmetry == Symmetry::Even) ? 0.0 : 0.02 + 0.05 * u(rng);
  for (int b = 0; b < nb && at < 0.5 - transition; ++b) {
    dsp::FirBand band;
    band.lo = at;
    const double room = 0.5 - at;
    band.hi = b == nb - 1 ? (r.symmetry == Symmetry::Odd || r.kind != Kind::Plain ? 0.5 - 0.03 : 0.5)
                          : at + room * (0.2 + 0.5 * u(rng)) / (nb - b);
    if (band.hi <= band.lo) break;
    band.amp_lo = band.amp_hi = (b % 2 == 0) ? 1.0 : 0.0;
    if (r.kind != Kind::Plain) band.amp_lo = band.amp_hi = 1.0;
    band.weight = 0.5 + 10.0 * u(rng);
    if (automatic) {
      band.target = band.amp_lo != 0.0 ? dsp::FirBand::Target::Ripple : dsp::FirBand::Target::Attenuation;
      band.target_db = band.amp_lo != 0.0 ? 0.01 + u(rng) : 30.0 + 60.0 * u(rng);
    }
    r.spec.bands.push_back(band);
    at = band.hi + transition;
  }
  return r;
}

// A point of a band whose deviation, summed directly, exceeds the measure's.
bool strays(const Design& d, const Request& r, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const Symmetry symmetry = r.kind == Kind::Plain ? r.symmetry : Symmetry::Odd;
  const int points = d.taps.size() > 5000 ? 20 : 100;
  for (size_t b = 0; b < d.bands.size(); ++b) {
    const DesignBand& band = d.bands[b];
    for (int i = 0; i < points; ++i) {
      const double f = band.lo + (band.hi - band.lo) * u(rng);
      const double desired = band.amp_lo + (band.amp_hi - band.amp_lo) * (f - band.lo) / (band.hi - band.lo);
      const double e = std::abs(amplitude_at(d.taps, symmetry, f) - desired);
      if (e > d.measured[b].worst_deviation * 1.00115 + 1e-15) {
        std::printf("  strays: band %zu at %.17g: %.6g above the measured %.6g\n", b + 1, f, e,
                    d.measured[b].worst_deviation);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  std::mt19937_64 rng(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
  int method = -1;
  for (size_t i = 0; argc > 3 && i < method_names().size(); ++i)
    if (method_names()[i] == argv[3]) method = static_cast<int>(i);
  const double gap_scale = argc > 4 ? std::atof(argv[4]) : 1.0;
  Tally t;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    const Request r = random_request(rng, method, gap_scale);
    if (r.spec.bands.empty()) continue;
    const auto t0 = std::chrono::steady_clock::now();
    const Design d = design(r);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (ms > t.slowest_ms) t.slowest_ms = ms, t.slowest_length = d.length;
    ++t.designs;
    ++t.by_method[method_name(r.method)];
    if (!d.failure.empty()) {
      ++t.refused;
      continue;
    }
    bool finite = true;
    for (double h : d.taps) finite = finite && std::isfinite(h);
    if (!d.converged()) {
      ++t.warned;
      for (const std::string& w : d.warnings)
        if (w.find("least-squares solve") != std::string::npos) ++t.solve_warnings;
      if (!finite) ++t.silent;  // a warning never excuses a non-finite tap
      continue;
    }
    if (!finite || (!d.measured.empty() && r.kind == Kind::Plain && !r.minimum_phase && strays(d, r, rng))) {
      ++t.silent;
      std::printf("silent failure: %s, %d taps, %zu bands\n", method_name(r.method), d.length,
                  r.spec.bands.size());
      continue;
    }
    ++t.done;
  }
  std::printf(
      "%d designs in %.0f s: %d done, %d with a warning, %d refused or no design, %d silent failures\n",
      t.designs, seconds, t.done, t.warned, t.refused, t.silent);
  for (const auto& [name, count] : t.by_method) std::printf("  %s: %d\n", name.c_str(), count);
  std::printf("least-squares solves short of their accuracy: %d\n", t.solve_warnings);
  std::printf("slowest design: %.1f ms (%d taps)\n", t.slowest_ms, t.slowest_length);
  return t.silent == 0 ? 0 : 1;
}
