// The header schema of the filter files: the one unit rule, the FIR
// specification header (written and read back, and its faults), and the
// largest value a file may hold.
#include "filter_file/schema.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "filter_file/reader.hpp"

namespace filter_file {
namespace {

FilterRead parse(const std::string& text, FilterFileKind kind) {
  std::istringstream in(text);
  return parse_filter(in, kind, "F");
}

constexpr FilterFileKind kSos = FilterFileKind::Sections;
constexpr FilterFileKind kDat = FilterFileKind::Coefficients;
constexpr auto kHz = dsp::FrequencyUnit::hertz;
constexpr auto kRad = dsp::FrequencyUnit::rad_per_s;

// Every reader takes the unit from the same rule, complete specification
// or not: a header with FS = 48000 and "frequencies in Hz" but no edges
// is in Hz, and one sample lasts 1/48000 (GRAPH's time axis, coefgen's
// unit both come from here).
TEST(FilterFile, OneUnitRuleForEveryHeader) {
  struct Row {
    const char* what;
    std::string text;
    FilterFileKind kind;
    std::optional<dsp::FrequencyUnit> unit;
    double sample;
  };
  const std::string section = "1 0 1 1 0 0.5\n";
  const double two_pi = 2.0 * std::numbers::pi;
  const Row rows[] = {
      {"Hz, specification incomplete", "# FS = 48000\n# frequencies in Hz\n" + section, kSos, kHz,
       1.0 / 48000},
      {"rad/s", "# FS = 1000\n# frequencies in rad/s\n" + section, kSos, kRad, two_pi / 1000},
      {"both named: rad/s", "# FS = 1000, edges in rad/s, 159 Hz\n" + section, kSos, kRad, two_pi / 1000},
      {"HZ in capitals", "# FS = 8000 HZ\n" + section, kSos, kHz, 1.0 / 8000},
      {"no unit: rad/s implied", "# FS = 1000\n" + section, kSos, std::nullopt, two_pi / 1000},
      {"Hzx is no unit", "# FS = 1000 Hzx\n" + section, kSos, std::nullopt, two_pi / 1000},
      {"no FS", "# frequencies in Hz\n" + section, kSos, kHz, 0.0},
      {"FIR header in Hz",
       "# length = 1\n# symmetry = even\n# FS = 100\n# band 1 = 0 10 1 1 1\n# frequencies in Hz\n0.5\n", kDat,
       kHz, 1.0 / 100},
      {"FIR header normalised",
       "# length = 1\n# symmetry = even\n# FS = 1\n# band 1 = 0 0.1 1 1 1\n"
       "# frequencies normalised to FS = 1, amplitudes linear\n0.5\n",
       kDat, std::nullopt, 1.0},
      {"taps alone", "0.5\n0.5\n", kDat, std::nullopt, 0.0},
  };
  for (const Row& r : rows) {
    const FilterRead read = parse(r.text, r.kind);
    ASSERT_TRUE(read.ok) << r.what << ": " << read.error;
    EXPECT_EQ(read.filter.unit, r.unit) << r.what;
    EXPECT_DOUBLE_EQ(sample_period(read.filter), r.sample) << r.what;
  }
}

// What firdesign writes reads back as the same specification and taps; a
// ".dat" without a header reads as before.
TEST(FilterFile, TheFirHeaderReadsBackAsWritten) {
  FirHeader h;
  h.program = "firdesign";
  h.method = "remez";
  h.window = "kaiser";
  h.length = 3;
  h.symmetry = FirHeader::Symmetry::Even;
  h.unit = kHz;
  h.spec.fs = 48000;
  h.spec.bands = {{0, 4800, 1, 1, 1, dsp::FirBand::Target::Ripple, 0.1},
                  {7200, 24000, 0, 0, 10, dsp::FirBand::Target::Attenuation, 60},
                  {24000, 24000, 0.5, 0.25, 0.1}};
  const std::vector<double> taps = {0.1, 0.30000000000000004, -1e-300};
  const std::string text = fir_dat_text(h, taps);
  EXPECT_EQ(text,
            "# program = firdesign\r\n# method = remez\r\n# window = kaiser\r\n# length = 3\r\n"
            "# symmetry = even\r\n# FS = 48000\r\n"
            "# band 1 = 0.0000000000000000e+00 4.8000000000000000e+03 1.0000000000000000e+00 "
            "1.0000000000000000e+00 1.0000000000000000e+00 ripple 1.0000000000000001e-01\r\n"
            "# band 2 = 7.2000000000000000e+03 2.4000000000000000e+04 0.0000000000000000e+00 "
            "0.0000000000000000e+00 1.0000000000000000e+01 attenuation 6.0000000000000000e+01\r\n"
            "# band 3 = 2.4000000000000000e+04 2.4000000000000000e+04 5.0000000000000000e-01 "
            "2.5000000000000000e-01 1.0000000000000001e-01\r\n"
            "# frequencies in Hz, amplitudes linear, ripple and attenuation in dB\r\n"
            "# one tap per line, h(0) first\r\n"
            "1.0000000000000001e-01\r\n3.0000000000000004e-01\r\n-1.0000000000000000e-300\r\n");
  const FilterRead read = parse(text, kDat);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.filter.taps, taps);
  ASSERT_TRUE(read.filter.fir_spec && read.filter.fir_header);
  EXPECT_EQ(read.filter.fs, 48000.0);
  const dsp::FirSpec& s = *read.filter.fir_spec;
  ASSERT_EQ(s.bands.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    const dsp::FirBand &a = s.bands[k], &b = h.spec.bands[k];
    EXPECT_TRUE(a.lo == b.lo && a.hi == b.hi && a.amp_lo == b.amp_lo && a.amp_hi == b.amp_hi &&
                a.weight == b.weight && a.target == b.target && a.target_db == b.target_db)
        << "band " << k + 1;
  }
  EXPECT_EQ(read.filter.fir_header->method, "remez");
  EXPECT_EQ(read.filter.fir_header->window, "kaiser");
  EXPECT_EQ(read.filter.fir_header->symmetry, FirHeader::Symmetry::Even);
  // A minimum-phase filter has no symmetry: "none", written and read.
  h.symmetry = FirHeader::Symmetry::None;
  const FilterRead minimum = parse(fir_dat_text(h, taps), kDat);
  ASSERT_TRUE(minimum.ok) << minimum.error;
  EXPECT_EQ(minimum.filter.fir_header->symmetry, FirHeader::Symmetry::None);
  const FilterRead plain = parse(" 0.25\r\n 0.5\r\n", kDat);
  ASSERT_TRUE(plain.ok);
  EXPECT_FALSE(plain.filter.fir_spec);
  EXPECT_EQ(plain.filter.fs, 0.0);
}

// A header that cannot be a specification stops the reading with a
// message; comments that are no FIR header are only kept.
TEST(FilterFile, AFaultyFirHeaderIsRefused) {
  const std::string head = "# length = 2\n# symmetry = odd\n# FS = 10\n";
  struct Row {
    const char* what;
    std::string header;
    std::string error;  // empty: read, without a specification
  };
  const Row rows[] = {
      {"a comment only", "# designed by hand\n", ""},
      {"bands out of order", head + "# band 2 = 0 1 1 1 1\n", "band 1 was expected here"},
      {"a band beyond FS/2", head + "# band 1 = 0 6 1 1 1\n", "band 1 of the FIR header lies outside"},
      {"overlapping bands", head + "# band 1 = 0 3 1 1 1\n# band 2 = 2 5 0 0 1\n", "overlaps band 1"},
      {"a weight of 0", head + "# band 1 = 0 1 1 1 0\n", "a band is LO HI"},
      {"an unknown target", head + "# band 1 = 0 1 1 1 1 depth 3\n", "a band is LO HI"},
      {"four numbers", head + "# band 1 = 0 1 1 1\n", "a band is LO HI"},
      {"no symmetry", "# length = 2\n# FS = 10\n# band 1 = 0 1 1 1 1\n", "lacks its symmetry line"},
      {"a bad symmetry", "# symmetry = both\n", "the symmetry is even, odd or none"},
      {"a length of taps not held", "# length = 3\n# symmetry = odd\n# FS = 10\n# band 1 = 0 1 1 1 1\n",
       "the header gives length 3, the file holds 2 taps"},
  };
  for (const Row& r : rows) {
    const FilterRead read = parse(r.header + "0.5\n-0.5\n", kDat);
    if (r.error.empty()) {
      EXPECT_TRUE(read.ok && !read.filter.fir_spec) << r.what << ": " << read.error;
      continue;
    }
    EXPECT_FALSE(read.ok) << r.what;
    EXPECT_NE(read.error.find(r.error), std::string::npos) << r.what << ": " << read.error;
  }
}

// 1e300 is the largest magnitude a file may hold (the views sum and scale
// such values); 1e301, far inside double, is refused wherever it stands.
TEST(FilterFile, ValuesBeyondTheLargestAreRefusedEverywhere) {
  struct Row {
    const char* what;
    std::string text;
    FilterFileKind kind;
    bool ok;
  };
  const std::string fir = "# length = 1\n# symmetry = even\n";
  const Row rows[] = {
      {"a tap of 1e300", " 1e300\n", kDat, true},
      {"a tap of 1e301", " 1e301\n", kDat, false},
      {"a tap of -1e301", " -1e301\n", kDat, false},
      {"a section of 1e300", "1e300 0 0 1 0 0\n", kSos, true},
      {"a section of 1e301", "1e301 0 0 1 0 0\n", kSos, false},
      {"a denominator of -1e301", "1 0 0 1 -1e301 0\n", kSos, false},
      {"FS of 1e301", fir + "# FS = 1e301\n# band 1 = 0 1 1 1 1\n0.5\n", kDat, false},
      {"a band edge of 1e301", fir + "# FS = 1e300\n# band 1 = 0 1e301 1 1 1\n0.5\n", kDat, false},
      {"an amplitude of 1e301", fir + "# FS = 10\n# band 1 = 0 1 1e301 1 1\n0.5\n", kDat, false},
  };
  for (const Row& r : rows) EXPECT_EQ(parse(r.text, r.kind).ok, r.ok) << r.what;
}

}  // namespace
}  // namespace filter_file
