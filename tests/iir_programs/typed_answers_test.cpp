// filter.sos of tormesk and selvani against the answers as typed, measured
// by a plain evaluation of its own: every section expanded about the
// nearer of z = 1 and z = -1 in long double (the coefficients as the file
// holds them, read as doubles), on a dense grid of every band refined at
// its worst point. The designs lie near DC or FS/2, where rounding an
// answer to single precision moves a prewarped edge far, and where the
// sections' gain is most fragile.
//
// For each: the header holds the typed values to 17 digits; the largest
// passband gain is 1; the advice to use filter.sos is given only when it
// meets AP and AS within 0.01 dB, and its miss is told otherwise; a miss of
// the printed sections is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/tests/test_support.hpp"

namespace selvani {
namespace {

using console::testing::file_lines;
using console::testing::program_path;
using console::testing::run_process;
using Real = long double;

struct SosFile {
  std::map<std::string, std::string> header;  // "WP" -> "54.309489999999997"
  std::vector<std::array<double, 6>> sections;
};

SosFile read_sos(const std::string& path) {
  SosFile f;
  for (const std::string& line : file_lines(path)) {
    if (line.empty()) continue;
    if (line[0] == '#') {
      const auto eq = line.find(" = ");
      if (eq != std::string::npos) f.header[line.substr(2, eq - 2)] = line.substr(eq + 3);
      continue;
    }
    std::istringstream in(line);
    std::array<double, 6> s{};
    for (double& v : s) in >> v;
    f.sections.push_back(s);
  }
  return f;
}

// c0 + c1 x + c2 x^2 at x = e^(-j theta), written about x0 = 1 or -1 (the
// nearer): c(x0) + c'(x0) (x - x0) + c2 (x - x0)^2, with d = x - x0 formed
// without cancellation from the half angle. One logarithm of the product
// of the squared magnitudes (long double's range holds any product of
// these cascades).
Real gain_db(const SosFile& f, Real theta) {
  const bool near_one = theta < std::numbers::pi_v<Real> / 2;
  const Real s = std::sin(theta);
  const std::complex<Real> d = near_one ? std::complex<Real>(-2 * std::pow(std::sin(theta / 2), 2), -s)
                                        : std::complex<Real>(2 * std::pow(std::cos(theta / 2), 2), -s);
  const Real x0 = near_one ? 1 : -1;
  const auto poly = [&](Real c0, Real c1, Real c2) {
    return (c0 + c1 * x0 + c2) + (c1 + 2 * c2 * x0) * d + c2 * d * d;
  };
  Real power = 1;
  for (const auto& c : f.sections)
    power *= std::norm(poly(c[0], c[1], c[2])) / std::norm(poly(c[3], c[4], c[5]));
  return 10 * std::log10(power);
}

struct Band {
  bool passband;
  Real lo, hi;  // rad/s
};

// The largest (or smallest) level over a band: a grid of 10000 intervals
// and 4000 points at distances from either end falling geometrically to
// 1e-12 of the band (where the ripples of a band near DC or FS/2 crowd),
// then golden-section search between the best point's neighbours.
Real extreme(const SosFile& f, const Band& b, Real fs, bool largest) {
  const Real to_angle = 2 * std::numbers::pi_v<Real> / fs;
  const auto level = [&](Real w) { return (largest ? 1 : -1) * gain_db(f, w * to_angle); };
  std::vector<Real> points;
  constexpr int kGrid = 10000, kGeometric = 2000;
  const Real width = b.hi - b.lo;
  for (int k = 0; k <= kGrid; ++k) points.push_back(b.lo + width * k / kGrid);
  for (int k = 1; k <= kGeometric; ++k) {
    const Real d = width * std::pow(Real(10), -Real(12) * k / kGeometric);
    points.push_back(b.lo + d);
    points.push_back(b.hi - d);
  }
  std::sort(points.begin(), points.end());
  std::size_t best = 0;
  Real best_level = level(points[0]);
  for (std::size_t k = 1; k < points.size(); ++k) {
    const Real v = level(points[k]);
    if (v > best_level) best = k, best_level = v;
  }
  Real lo = points[best == 0 ? 0 : best - 1], hi = points[std::min(best + 1, points.size() - 1)];
  const Real g = (std::sqrt(Real(5)) - 1) / 2;
  for (int i = 0; i < 100; ++i) {
    const Real x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    if (level(x1) < level(x2))
      lo = x1;
    else
      hi = x2;
  }
  return (largest ? 1 : -1) * std::max(level((lo + hi) / 2), best_level);
}

Real value(const SosFile& f, const std::string& key) {
  return std::strtold(f.header.at(key).c_str(), nullptr);
}

std::vector<Band> bands_of(const SosFile& f) {
  const std::string type = f.header.at("type");
  const Real half = value(f, "FS") / 2;
  if (type == "lowpass") return {{true, 0, value(f, "WP")}, {false, value(f, "WS"), half}};
  if (type == "highpass") return {{false, 0, value(f, "WS")}, {true, value(f, "WP"), half}};
  if (type == "bandpass")
    return {{false, 0, value(f, "WS1")},
            {true, value(f, "WP1"), value(f, "WP2")},
            {false, value(f, "WS2"), half}};
  return {
      {true, 0, value(f, "WP1")}, {false, value(f, "WS1"), value(f, "WS2")}, {true, value(f, "WP2"), half}};
}

struct Measured {
  Real peak_db = -INFINITY;  // the largest passband level
  Real miss_db = -INFINITY;  // the largest excess over AP or shortfall below AS
};

Measured measure(const SosFile& f) {
  const Real fs = value(f, "FS"), ap = value(f, "AP"), as = value(f, "AS");
  Measured m;
  for (const Band& b : bands_of(f))
    if (b.passband) m.peak_db = std::max(m.peak_db, extreme(f, b, fs, true));
  for (const Band& b : bands_of(f)) {
    const Real attenuation = m.peak_db - extreme(f, b, fs, !b.passband);
    m.miss_db = std::max(m.miss_db, b.passband ? attenuation - ap : as - attenuation);
  }
  return m;
}

struct Case {
  const char* name;
  const char* program;
  std::vector<std::pair<std::string, std::string>> typed;  // header key, answer
  std::string script;
  bool printed_miss_told;  // the printed sections miss AP or AS (beyond their unstable sections)
  double peak_tolerance_db = 1e-6;
};

// A filter.sos designed from single-precision answers missed the typed
// bandstop edge at 83435.3873446 (FS/2 = 83435.55) by 17 dB; another said
// "use them" where it missed near DC by 0.015 dB; selvani's narrow band
// near DC peaked at -0.225 dB; the printed sections of the lowpass miss AP
// by 0.0147 dB inside the passband with edges that meet.
const Case kCases[] = {
    {"bandstop near FS/2",
     "tormesk",
     {{"WS1", "29522.3247"}, {"WP2", "83435.3873446"}, {"FS", "166871.1"}, {"AP", "0.0532018"}},
     "\n4\n29522.3247\n63985.4\n27054.96\n83435.3873446\n166871.1\n41.0007\n0.0532018\n0\n",
     true},
    {"bandstop near DC",
     "tormesk",
     {{"WS2", "3.91606465e-05"}, {"AP", "0.0120063"}},
     "\n4\n3.906976e-05\n3.91606465e-05\n3.89366e-05\n3.917276e-05\n8.9677\n69.8671\n0.0120063\n0\n",
     false,
     1e-3},
    {"selvani bandpass near DC",
     "selvani",
     {{"WP1", "2.82665595e-05"}, {"AP", "0.979502"}},
     "\n3\n2.800397e-05\n2.850287e-05\n2.82665595e-05\n2.82721e-05\n25.12767\n60.2822\n0.979502\n0\n",
     true},
    {"lowpass whose printed sections miss inside the passband",
     "tormesk",
     {{"WP", "54.30949"}, {"AP", "0.00694357"}},
     "\n1\n68.6372\n54.30949\n14018\n19.49\n0.00694357\n0\n",
     true},
};

class TypedAnswers : public console::testing::TempDirTest {};

TEST_F(TypedAnswers, FilterSosHoldsTheTypedSpecificationAndTheAdviceIsTrue) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto run = run_process(program_path(c.program), c.script);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const SosFile f = read_sos("filter.sos");
    for (const auto& [key, typed] : c.typed) {
      char digits[40];
      std::snprintf(digits, sizeof digits, "%.17g", std::strtod(typed.c_str(), nullptr));
      EXPECT_EQ(f.header.at(key), digits) << key;
    }
    const Measured m = measure(f);
    // 1 to the rounding of the first numerator once the gain is folded in:
    // with a notch 6e-8 rad/s from the passband edge near DC, 1e-4 dB.
    EXPECT_NEAR(static_cast<double>(m.peak_db), 0.0, c.peak_tolerance_db);
    const bool advised = run.output.find("use them") != std::string::npos;
    const bool miss_told = run.output.find("filter.sos misses") != std::string::npos;
    const bool meets = m.miss_db <= 0.01;
    EXPECT_TRUE(meets ? !miss_told : miss_told && !advised)
        << "measured miss " << static_cast<double>(m.miss_db) << " dB";
    EXPECT_EQ(run.output.find("Warning: the reported sections give") != std::string::npos,
              c.printed_miss_told);
  }
}

}  // namespace
}  // namespace selvani
