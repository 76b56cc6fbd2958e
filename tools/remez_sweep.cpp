// One-off figures of the equiripple design, outside the test run.
//   depth   every odd length 241 to 601 of [0, .2], [.25, .5] (weights 1):
//           levelled and largest error, bracket in dB, iterations, time
//   speed   the lowpass of transition 4/N centred at 0.25 at the lengths
//           given (default 128 2049 16385), best time of 3 (1 above 20,000)
//   stretch the 106,497-tap lowpass [0, 1/16384], [3/16384, 0.5]
// Build:
//   cmake --build build --target remez_sweep   (build/tools/remez_sweep)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "remez/equiripple.hpp"

namespace {

void print(const char* name, const remez::Request& r, const remez::Result& res, double seconds) {
  std::printf(
      "%s N=%d levelled=%.6e largest=%.6e (%.2f dB) bracket=%.3g dB iterations=%d converged=%d "
      "padded_from=%d %.3f s%s%s\n",
      name, r.length, res.levelled, res.largest_error, 20.0 * std::log10(res.largest_error),
      remez::bracket_db(res), res.iterations, res.converged ? 1 : 0, res.padded_from, seconds,
      res.failure.empty() ? "" : " : ", res.failure.c_str());
}

double timed(const remez::Request& r, remez::Result& res, int repeats) {
  double best = 1e300;
  for (int i = 0; i < repeats; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    res = remez::design(r);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "depth";
  remez::Result res;
  if (mode == "depth") {
    for (int32_t n = 241; n <= 601; n += 2) {
      remez::Request r;
      r.length = n;
      r.bands = {{0.0, 0.2, 1.0, 1.0, 1.0, false}, {0.25, 0.5, 0.0, 0.0, 1.0, false}};
      print("depth", r, res, timed(r, res, 1));
    }
  } else if (mode == "speed") {
    std::vector<int32_t> lengths;
    for (int i = 2; i < argc; ++i) lengths.push_back(std::atoi(argv[i]));
    if (lengths.empty()) lengths = {128, 2049, 16385};
    for (int32_t n : lengths) {
      remez::Request r;
      r.length = n;
      const double t = 2.0 / n;
      r.bands = {{0.0, 0.25 - t, 1.0, 1.0, 1.0, false}, {0.25 + t, 0.5, 0.0, 0.0, 1.0, false}};
      print("speed", r, res, timed(r, res, n > 20000 ? 1 : 3));
    }
  } else if (mode == "stretch") {
    remez::Request r;
    r.length = 106497;
    r.bands = {{0.0, 1.0 / 16384, 1.0, 1.0, 1.0, false}, {3.0 / 16384, 0.5, 0.0, 0.0, 1.0, false}};
    print("stretch", r, res, timed(r, res, 1));
  }
  return 0;
}
