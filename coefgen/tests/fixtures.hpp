// Small filter files for the coefgen tests, a scratch folder holding two of
// them, and coefgen run in-process.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "coefgen/program.hpp"
#include "console/tests/test_support.hpp"

namespace coefgen::testing {

// One in-process run of coefgen: its status and what it wrote.
struct Outcome {
  int32_t status = -1;
  std::string out, err;
};

inline Outcome coefgen(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  Outcome r;
  r.status = run(arguments, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// tormesk's lowpass: pass to 1000 rad/s, stop from 2000 rad/s, FS 10000
// rad/s, AS 40 dB, AP 1 dB (a first-order and two second-order sections).
inline const char* const kChebyshevLowpass =
    "# program = tormesk\r\n# design = 1\r\n# type = lowpass\r\n# WS = 2000\r\n# WP = 1000\r\n# FS = "
    "10000\r\n"
    "# AS = 40\r\n# AP = 1\r\n# order = 5\r\n"
    "# frequencies in rad/s, attenuations in dB; the order is that of the lowpass prototype\r\n"
    "# one section per line: b0 b1 b2 a0 a1 a2, coefficients of z^0 z^-1 z^-2\r\n"
    "2.9205599850137701e-04 2.9205599850137701e-04 0.0000000000000000e+00 1.0000000000000000e+00 "
    "-8.2804981639560393e-01 0.0000000000000000e+00\r\n"
    "1.0000000000000000e+00 2.0000000000000000e+00 1.0000000000000000e+00 1.0000000000000000e+00 "
    "-1.5944277108031868e+00 7.4581479956848540e-01\r\n"
    "1.0000000000000000e+00 2.0000000000000000e+00 1.0000000000000000e+00 1.0000000000000000e+00 "
    "-1.5409579673499556e+00 8.9998291505621919e-01\r\n";

// A 31-tap Hamming-windowed lowpass, cutoff 0.2 of the sampling
// frequency, as filter.dat holds one.
inline std::string windowed_lowpass_dat() {
  std::string text;
  constexpr int kTaps = 31;
  for (int n = 0; n < kTaps; ++n) {
    const double m = n - (kTaps - 1) / 2.0;
    const double ideal = m == 0.0 ? 0.4 : std::sin(0.4 * std::numbers::pi * m) / (std::numbers::pi * m);
    const double window = 0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * n / (kTaps - 1));
    char line[64];
    std::snprintf(line, sizeof line, " %.9E\r\n", ideal * window);
    text += line;
  }
  return text;
}

// A scratch folder that starts with lowpass.sos (kChebyshevLowpass) and
// lowpass.dat (windowed_lowpass_dat()).
class LowpassFilesTest : public console::testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    console::testing::write_text_file("lowpass.sos", kChebyshevLowpass);
    console::testing::write_text_file("lowpass.dat", windowed_lowpass_dat());
  }
};

}  // namespace coefgen::testing
