/*
 * Tests the filter reader on texts held in memory: how the file name chooses the kind, what the
 * header yields (FS, description, requirements, unit), how rows and taps are read, and where the
 * limits stop the reading. Most cases go through parse(); the line limits are tested on LineReader
 * directly, with limits small enough to follow by hand. Several expectations compare whole error
 * messages, so a change of wording in the reader shows up here.
 */
#include "filter_file/reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace filter_file {
namespace {

// The name "F" is what the expected error messages below begin with.
FilterRead parse(const std::string& text, FilterFileKind kind) {
  std::istringstream in(text);
  return parse_filter(in, kind, "F");
}

TEST(FilterFile, KindFollowsTheLowerCaseEnding) {
  EXPECT_EQ(filter_file_kind("filter.sos"), FilterFileKind::Sections);
  EXPECT_EQ(filter_file_kind("/tmp/designs/filter.dat"), FilterFileKind::Coefficients);
  // The designers' plot names, and a plot file named in full, stay plot names.
  for (const char* name : {"LOGPLOT", "LOGPLOT.DAT", "filter.SOS", ".sos", "filter.sos.svg"}) {
    // A bare ".sos" has no name before its ending, and "filter.sos.svg" ends in something else, so
    // neither is a filter file.
    EXPECT_EQ(filter_file_kind(name), FilterFileKind::None) << name;
  }
}

TEST(FilterFile, TheHeaderGivesTheSamplingFrequencyAndTheType) {
  struct Case {
    const char* line;
    double fs;
  };
  const std::vector<Case> cases = {
      {"# FS = 10000", 10000.0},  {"# FS 10000", 10000.0},
      {"# FS: 44100.5", 44100.5}, {"# WS = 1.5, WP = 1, FS = 8000, AS = 40, AP = 1", 8000.0},
      {"#FS=1.0E4", 10000.0},     {"# FSX = 5", 0.0},  // another word
      {"# MAXFS = 5", 0.0},                            // another word
      {"# FS = -10", 0.0},                             // no sampling frequency
      {"# FS = 0", 0.0},          {"# FS = abc", 0.0},
      {"# fs = 10000", 0.0},  // the name is upper case
  };
  // An expected 0.0 means that the line gives no frequency. Exact comparison works because each
  // value here is a whole or half number, which a double holds exactly.
  for (const Case& c : cases) EXPECT_EQ(header_sampling_frequency(c.line), c.fs) << c.line;

  // No "program =" line stands here, so "tormesk" must not enter the description. BANDSTOP is
  // recognised in capitals and comes out in lower case.
  const FilterRead r =
      parse("# tormesk, design 3\n# Chebyshev BANDSTOP filter\n# FS = 2000\n# FS = 3000\n1 0 1 1 0 0.5\n",
            FilterFileKind::Sections);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.filter.fs, 2000.0);  // the first one counts
  EXPECT_EQ(r.filter.type, "Chebyshev bandstop");
  EXPECT_EQ(parse("1 0 1 1 0 0.5\n", FilterFileKind::Sections).filter.type, "");
  // The header the IIR programs write names the program and the type.
  const FilterRead designed = parse(
      "# program = selvani\r\n# design = 2\r\n# type = highpass\r\n# WS = 1000\r\n# FS = 10000\r\n"
      "1 -2 1 1 -0.5 0.25\r\n",
      FilterFileKind::Sections);
  // Without a prototype line the program's name stands in front of the band type.
  EXPECT_EQ(designed.filter.type, "selvani highpass");
  // Any program's name is taken as it is written.
  EXPECT_EQ(
      parse("# program: IIRdesign-2 (elliptic)\n# type = bandpass\n1 0 1 1 0 0.5\n", FilterFileKind::Sections)
          .filter.type,
      "IIRdesign-2 bandpass");
  EXPECT_EQ(designed.filter.fs, 10000.0);
  // Its band is the one of the type line, whatever band a later line names.
  const FilterRead remark = parse(
      "# program = tormesk\n# prototype = Chebyshev (lowpass)\n# type: bandstop\n# order = 3\n"
      "# frequencies in rad/s; the order is that of the lowpass prototype\n1 0 1 1 0 0.5\n",
      FilterFileKind::Sections);
  // The prototype takes precedence over the program's name, and its bracketed "lowpass" must not
  // replace the bandstop of the type line.
  EXPECT_EQ(remark.filter.type, "Chebyshev bandstop");
  // With no type line the band comes from the running text, where the first band named counts:
  // highpass, not the lowpass after it.
  EXPECT_EQ(
      parse("# highpass from a lowpass prototype\n1 0 1 1 0 0.5\n", FilterFileKind::Sections).filter.type,
      "highpass");
  EXPECT_EQ(parse("# lowpass-like\n1 0 1 1 0 0.5\n", FilterFileKind::Sections).filter.type, "lowpass");
}

// The header lines the IIR designers write, in their order.
std::string designed_header(const std::string& type, const std::string& edges, const std::string& rest) {
  // The arguments edges and rest must bring their own "# " and line ends, since they are joined in
  // as they are. The closing unit line names a lowpass in every header, so the other band types
  // also check that this remark is ignored. The one section row makes the text a complete file.
  return "# program = tormesk\r\n# design = 1\r\n# type = " + type + "\r\n" + edges + rest +
         "# order = 3\r\n# frequencies in rad/s, attenuations in dB; the order is that of the lowpass "
         "prototype\r\n1 0 1 1 0 0.5\r\n";
}

TEST(FilterFile, TheHeaderGivesTheRequirementsOfTheDesign) {
  const std::string lowpass_edges = "# WS = 2000\r\n# WP = 1000\r\n";
  const std::string band_edges = "# WS1 = 1000\r\n# WS2 = 4000\r\n# WP1 = 1500\r\n# WP2 = 3000\r\n";
  const std::string rest = "# FS = 10000\r\n# AS = 40\r\n# AP = 1\r\n";
  struct Case {
    const char* what;
    std::string text;
    bool present;
    BandType band;
    std::array<double, 2> stop, pass;
  };
  // A lowpass or highpass has one edge of each sort, which the pairs give twice: WS = 2000 becomes
  // {2000, 2000}. Each refused case breaks one condition, for example WS = 6000 with FS = 10000,
  // where the highest edge allowed is 5000.
  const std::vector<Case> cases = {
      {"lowpass",
       designed_header("lowpass", lowpass_edges, rest),
       true,
       dsp::BandType::lowpass,
       {2000, 2000},
       {1000, 1000}},
      {"highpass",
       designed_header("highpass", "# WS = 1000\r\n# WP = 2000\r\n", rest),
       true,
       dsp::BandType::highpass,
       {1000, 1000},
       {2000, 2000}},
      {"bandpass",
       designed_header("bandpass", band_edges, rest),
       true,
       dsp::BandType::bandpass,
       {1000, 4000},
       {1500, 3000}},
      {"bandstop",
       designed_header("bandstop", "# WS1 = 1500\r\n# WS2 = 3000\r\n# WP1 = 1000\r\n# WP2 = 4000\r\n", rest),
       true,
       dsp::BandType::bandstop,
       {1500, 3000},
       {1000, 4000}},
      {"edges on the wrong sides", designed_header("highpass", lowpass_edges, rest), false, {}, {}, {}},
      {"a bandpass's edges for a bandstop", designed_header("bandstop", band_edges, rest), false, {}, {}, {}},
      {"an edge missing",
       designed_header("bandpass", "# WS1 = 1000\r\n# WS2 = 4000\r\n# WP1 = 1500\r\n", rest),
       false,
       {},
       {},
       {}},
      {"an edge beyond FS/2",
       designed_header("lowpass", "# WS = 6000\r\n# WP = 1000\r\n", rest),
       false,
       {},
       {},
       {}},
      {"no AP",
       designed_header("lowpass", lowpass_edges, "# FS = 10000\r\n# AS = 40\r\n"),
       false,
       {},
       {},
       {}},
      {"AP above AS",
       designed_header("lowpass", lowpass_edges, "# FS = 10000\r\n# AS = 1\r\n# AP = 3\r\n"),
       false,
       {},
       {},
       {}},
      {"no FS", designed_header("lowpass", lowpass_edges, "# AS = 40\r\n# AP = 1\r\n"), false, {}, {}, {}},
      {"no band type",
       "# WS = 2000, WP = 1000, FS = 10000, AS = 40, AP = 1\n1 0 1 1 0 0.5\n",
       false,
       {},
       {},
       {}},
      {"one line of values",
       "# lowpass: WS = 2000, WP = 1000, FS = 10000, AS = 40, AP = 1\n1 0 1 1 0 0.5\n",
       true,
       dsp::BandType::lowpass,
       {2000, 2000},
       {1000, 1000}},
  };
  for (const Case& c : cases) {
    const FilterRead r = parse(c.text, FilterFileKind::Sections);
    // A header without usable requirements is no error: the filter is still read, and requirements
    // is merely empty.
    ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
    ASSERT_EQ(r.filter.requirements.has_value(), c.present) << c.what;
    if (!c.present) continue;
    EXPECT_EQ(r.filter.requirements->band, c.band) << c.what;
    EXPECT_EQ(r.filter.requirements->stop_edges(), c.stop) << c.what;
    EXPECT_EQ(r.filter.requirements->pass_edges(), c.pass) << c.what;
    // The cases that get this far all carry FS = 10000, AS = 40 and AP = 1, so these numbers need
    // no column in the table.
    EXPECT_EQ(r.filter.requirements->fs, 10000.0) << c.what;
    EXPECT_EQ(r.filter.requirements->as, 40.0) << c.what;
    EXPECT_EQ(r.filter.requirements->ap, 1.0) << c.what;
    EXPECT_EQ(r.filter.requirements->unit, dsp::FrequencyUnit::rad_per_s) << c.what;
  }
  // The unit is the header's: Hz when it says so.
  const FilterRead hz = parse(
      "# type = lowpass\n# WS = 200\n# WP = 100\n# FS = 1000\n# AS = 60\n# AP = 0.5\n"
      "# frequencies in Hz, attenuations in dB\n1 0 1 1 0 0.5\n",
      FilterFileKind::Sections);
  ASSERT_TRUE(hz.filter.requirements.has_value());
  EXPECT_EQ(hz.filter.requirements->unit, dsp::FrequencyUnit::hertz);
  EXPECT_EQ(hz.filter.requirements->as, 60.0);
  // The header's lines are kept as read, for a program that copies them.
  EXPECT_EQ(hz.filter.header.front(), "# type = lowpass");
  // Seven comment lines; the section row isn't counted.
  EXPECT_EQ(hz.filter.header.size(), 7u);
}

TEST(FilterFile, ReadsRowsCommentsAndRecordsAnywhereTheyMayStand) {
  // The rows mix runs of blanks, a tab, a blank before CR LF and a Fortran exponent, 1.0D0, which
  // must read as 1.
  const FilterRead sos =
      parse("\n# a\n 1  2\t1 1 -0.5 0.25 \r\n\n# b\n1.0D0 -1 0 1 0.5 0\n", FilterFileKind::Sections);
  ASSERT_TRUE(sos.ok) << sos.error;
  ASSERT_EQ(sos.filter.sections.size(), 2u);
  EXPECT_EQ(sos.filter.sections[0], (Section{1, 2, 1, 1, -0.5, 0.25}));
  EXPECT_EQ(sos.filter.sections[1], (Section{1, -1, 0, 1, 0.5, 0}));
  // The numerators have degrees 2 and 1, as the last coefficient of 1 -1 0 is zero; the
  // denominators also have 2 and 1. Both totals are 3.
  EXPECT_EQ(filter_order(sos.filter), 3);  // a second-order and a first-order section
  // An odd order whose first-order factors sit in different sections, one
  // in a numerator and one in a denominator, as scipy lays out butter(3):
  // the rational function has order 3, not 2 + 2.
  const FilterRead odd = parse("1 2 1 1 -0.5 0\n1 1 0 1 -1 0.5\n", FilterFileKind::Sections);
  ASSERT_TRUE(odd.ok) << odd.error;
  // The numerators add up to 2 + 1 and the denominators to 1 + 2, so the higher total is 3. Adding
  // the higher degree of each section would give 4.
  EXPECT_EQ(filter_order(odd.filter), 3);

  const FilterRead dat = parse("   1.000000E-001\r\n  -2.500000E-001\r\n          1.0000000\r\n\r\n",
                               FilterFileKind::Coefficients);
  ASSERT_TRUE(dat.ok) << dat.error;
  EXPECT_EQ(dat.filter.taps, (std::vector<double>{0.1, -0.25, 1.0}));
  EXPECT_EQ(filter_order(dat.filter), 2);
  // An empty line is a fault once a value follows it, and the message names the empty line, not
  // the value's. The text before this one ends in an empty line and is accepted.
  const FilterRead gap = parse("1\r\n\r\n2\r\n", FilterFileKind::Coefficients);
  EXPECT_EQ(gap.error, "F: line 2 is empty, a number was expected");
}

TEST(FilterFile, LinesAndFilesBeyondTheLimitsStopTheReading) {
  // At most 4 characters a line and 12 bytes in all.
  const LineLimits limits{4, 12};
  struct Case {
    std::string text;
    std::vector<std::string> lines;
    std::string fault;
  };
  // In the second case the total is 11 bytes, so the line limit alone stops it. In the third, four
  // lines of 3 bytes fill the 12 exactly and are still delivered; the fifth goes beyond. The last
  // shows that a final line needs no line end.
  const std::vector<Case> cases = {
      {"abcd\r\nef\n", {"abcd\r", "ef"}, ""},  // the CR of CR LF is not counted
      {"abcd\nabcde\n", {"abcd"}, "line 2 is longer than 4 characters"},
      {"ab\nab\nab\nab\nab\n", {"ab", "ab", "ab", "ab"}, "longer than 12 bytes (at line 5)"},
      {"ab", {"ab"}, ""},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    LineReader reader(in, limits);
    std::vector<std::string> lines;
    // next() returns false both at the end and at a fault, so fault() has to tell the two apart;
    // lines before the fault stay valid.
    for (std::string line; reader.next(line);) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << c.text;
    EXPECT_EQ(reader.fault(), c.fault) << c.text;
  }
}

// The longest FIR firdesign writes is read, one tap more is refused, and
// so is a file of that length in records too wide for any writer.
TEST(FilterFile, TheLongestFirIsReadAndOneTapMoreIsRefused) {
  // The program line comes first, so tap k stands on line k + 1. With no band line the header is
  // no FIR specification, and the file counts as plain taps.
  const auto taps = [](int32_t n, const std::string& record) {
    std::string text = "# program = firdesign\r\n";
    for (int32_t i = 0; i < n; ++i) text += record;
    return text;
  };
  // Each record is 25 bytes with its CR LF, the width firdesign writes, so the whole text is about
  // 3.3 million bytes, well within the byte limit.
  const FilterRead longest =
      parse(taps(kMaxCoefficients, "-1.2345678901234567e-05\r\n"), FilterFileKind::Coefficients);
  ASSERT_TRUE(longest.ok) << longest.error;
  EXPECT_EQ(longest.filter.taps.size(), 131072u);
  EXPECT_EQ(longest.filter.taps.back(), -1.2345678901234567e-05);
  const FilterRead one_more = parse(taps(kMaxCoefficients + 1, "1e-3\n"), FilterFileKind::Coefficients);
  EXPECT_FALSE(one_more.ok);
  EXPECT_EQ(one_more.error, "F: more than 131072 coefficients (line 131074 holds one more)");
  // Each record is 72 bytes, giving 9437184 in all against a limit of 64 * 131072 + 65536 =
  // 8454144. The count is allowed and a line of 71 characters is under 1024, so the byte limit is
  // the one that acts.
  const FilterRead wide =
      parse(taps(kMaxCoefficients, std::string(70, ' ') + "1\n"), FilterFileKind::Coefficients);
  EXPECT_FALSE(wide.ok);
  EXPECT_NE(wide.error.find("longer than 8454144 bytes"), std::string::npos) << wide.error;
}

}  // namespace
}  // namespace filter_file
