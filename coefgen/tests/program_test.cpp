// coefgen as its user meets it: the options and their usage errors, bad
// files, the formats' texts, the warnings and --strict, and files written
// whole or not at all.
#include "coefgen/program.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "coefgen/tests/fixtures.hpp"
#include "console/tests/test_support.hpp"
#include "filter_file/reader.hpp"

namespace coefgen {
namespace {

using console::testing::file_exists;
using console::testing::file_text;
using console::testing::write_text_file;

using testing::coefgen;
using testing::Outcome;

// Adds four small designs to the lowpass.sos and lowpass.dat that the tests also use. A .sos row
// reads b0 b1 b2 a0 a1 a2 and a .dat row is one tap, so the expected words can be worked out by
// hand.
class Coefgen : public testing::LowpassFilesTest {
 protected:
  void SetUp() override {
    // The files below have relative names, so they land in the directory that is current once the
    // base set-up is done.
    LowpassFilesTest::SetUp();
    write_text_file("three.dat", " 0.5\n -0.25\n 0.125\n");
    write_text_file("one.sos", "0.5 1.0 0.5 1 -1.5 0.7\n");
    // With b2 = a2 = 0 this is a first-order section in a second-order row; its zero a2 is what
    // the sign change of the cmsis layouts is tried on.
    write_text_file("first.sos", "0.5 0.5 0 1 -0.8 0\n");
    // Complex poles of modulus sqrt(0.9995), about 0.99975: stable as designed, but so near the
    // unit circle that rounding a2 up to 1 puts them on it.
    write_text_file("resonant.sos", "1 0 0 1 -1.9 0.9995\n");
  }
};

// Each bad command line is run with an --output added, so that a file written in spite of the
// error would show. The message must name the option at fault, not merely fail.
TEST_F(Coefgen, UsageErrorsNameTheOptionAndWriteNothing) {
  // names is a piece of text that standard error must contain, usually the option the user has to
  // change.
  struct Case {
    std::vector<std::string> arguments;
    std::string names;
  };
  // Beside plain bad values, these are options that clash. cmsis-q15 fixes its words at 16 bits,
  // so --bits 12 contradicts it; --min-bits looks for the width that --bits would give; --frac
  // needs a width to go with; --scale and --format coe each suit one kind of filter only; and
  // --quantized must have the extension of the input's kind.
  const std::vector<Case> cases = {
      {{"lowpass.sos", "--bits", "40"}, "--bits"},
      {{"lowpass.sos", "--bits", "1"}, "--bits"},
      {{"lowpass.sos", "--bits", "x"}, "--bits"},
      {{"lowpass.sos", "--format", "cmsis-q7"}, "--format"},
      {{"lowpass.sos", "--round", "up"}, "--round"},
      {{"lowpass.sos", "--scale", "max"}, "--scale"},
      {{"lowpass.sos", "--type", "half"}, "--type"},
      {{"lowpass.sos", "--frac", "99", "--bits", "8"}, "--frac"},
      {{"lowpass.sos", "--name", "2nd-order"}, "--name"},
      {{"lowpass.sos", "--format", "json", "--type", "double"}, "--type"},
      {{"lowpass.sos", "--format", "cmsis-q15", "--bits", "12"}, "--bits"},
      {{"lowpass.sos", "--format", "cmsis-q31", "--min-bits"}, "--min-bits"},
      {{"lowpass.sos", "--format", "cmsis-q15", "--frac", "16"}, "--frac"},
      {{"lowpass.sos", "--min-bits", "--bits", "8"}, "--bits"},
      {{"lowpass.sos", "--frac", "8"}, "--frac"},
      {{"lowpass.sos", "--colour"}, "--colour"},
      {{}, "FILE"},
      {{"lowpass.txt"}, "FILE"},
      {{"lowpass.sos", "--format", "coe"}, "--format: coe"},
      {{"lowpass.dat", "--scale", "peak"}, "--scale"},
      {{"lowpass.sos", "--quantized", "q.dat"}, "--quantized"},
      {{"lowpass.dat", "--quantized", "q.sos"}, "--quantized"},
  };
  // Taken by value, since the two output arguments are appended to it and the table is const. The
  // case without arguments becomes just --output out.h, which still lacks its FILE.
  for (Case c : cases) {
    c.arguments.insert(c.arguments.end(), {"--output", "out.h"});
    const Outcome r = coefgen(c.arguments);
    EXPECT_EQ(r.status, console::kStatusUsage) << c.names << "\n" << r.err;
    EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(file_exists("out.h")) << c.names;
  }
  // Neither output replaces the design, nor the other output.
  const std::vector<Case> overwriting = {
      {{"lowpass.sos", "--bits", "8", "--quantized", "./lowpass.sos"},
       "--quantized: ./lowpass.sos is the input"},
      {{"lowpass.dat", "--format", "csv", "--output", "lowpass.dat"}, "--output: lowpass.dat is the input"},
      {{"lowpass.sos", "--quantized", "q.sos", "--output", "q.sos"},
       "--quantized: q.sos is also the --output"},
  };
  // Both designs are read before the runs, to be compared byte for byte afterwards. The first case
  // spells its target ./lowpass.sos, so comparing the two names as text would not be enough to
  // notice the clash.
  const std::string sos = file_text("lowpass.sos"), dat = file_text("lowpass.dat");
  for (const Case& c : overwriting) {
    const Outcome r = coefgen(c.arguments);
    EXPECT_EQ(r.status, console::kStatusUsage) << c.names << "\n" << r.err;
    EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
    // In the last case both outputs share one name that did not exist before, so neither of them
    // may have been started.
    EXPECT_FALSE(file_exists("q.sos"));
  }
  EXPECT_EQ(file_text("lowpass.sos"), sos);
  EXPECT_EQ(file_text("lowpass.dat"), dat);

  const Outcome help = coefgen({"--help"});
  EXPECT_EQ(help.status, console::kStatusCompleted);
  EXPECT_NE(help.out.find("--min-bits"), std::string::npos);
  EXPECT_NE(coefgen({"--version"}).out.find("coefgen (digital filter design suite) "), std::string::npos);
  // --help wins over an otherwise complete command: the output is the help text alone, with no
  // generated code before or after it.
  EXPECT_EQ(coefgen({"lowpass.sos", "--bits", "12", "--help"}).out, help.out);
}

// The expected message is not spelled out here: the reader is called on the same file and its own
// error must come through unchanged behind the program's name.
TEST_F(Coefgen, BadFilesGetTheReadersMessageAndLeaveTheOutputAsItWas) {
  // An earlier result stands in the way on purpose, so that truncating the output before the input
  // has been read would be caught.
  write_text_file("out.h", "old\n");
  struct Case {
    const char* name;
    const char* text;  // nullptr: no such file
  };
  // One fault a file: five numbers in a row, a0 = 0, no data after the header, a word for a tap,
  // an empty file, a value past the reader's limit (1e300 is still accepted further down), and a
  // band edge of 6 when FS = 10 allows at most 5.
  const std::vector<Case> cases = {
      {"missing.sos", nullptr},
      {"short.sos", "# FS = 10\n1 2 1 1 0.5\n"},
      {"a0.sos", "1 2 1 0 0.5 0.25\n"},
      {"empty.sos", "# only a header\n"},
      {"word.dat", " 0.5\n x\n"},
      {"empty.dat", ""},
      {"huge.dat", " 0.5\n 1e301\n"},
      {"band.dat", "# length = 2\n# symmetry = even\n# FS = 10\n# band 1 = 0 6 1 1 1\n 0.5\n 0.5\n"},
  };
  for (const Case& c : cases) {
    if (c.text != nullptr) write_text_file(c.name, c.text);
    const Outcome r = coefgen({c.name, "--output", "out.h"});
    const filter_file::FilterRead read =
        filter_file::read_filter_file(c.name, filter_file::filter_file_kind(c.name));
    // Stops here if the reader accepts the file, for then there is no message to compare with.
    ASSERT_FALSE(read.ok) << c.name;
    EXPECT_EQ(r.status, console::kStatusStopped) << c.name;
    EXPECT_EQ(r.err, "coefgen: " + read.error + "\n");
    EXPECT_EQ(file_text("out.h"), "old\n");
  }
}

// A .dat with an FIR specification header (firdesign's) reads as its taps;
// its bands are the filter's fir_spec (filter_file/reader.hpp).
TEST_F(Coefgen, AnFirHeaderIsReadWithItsTaps) {
  // Three taps with two bands, one specified by ripple and one by attenuation. The length line
  // agrees with the three rows of data.
  write_text_file("fir.dat",
                  "# program = firdesign\n# method = remez\n# length = 3\n# symmetry = even\n# FS = 48000\n"
                  "# band 1 = 0 4800 1 1 1 ripple 0.5\n# band 2 = 12000 24000 0 0 1 attenuation 6\n"
                  "# frequencies in Hz, amplitudes linear, ripple and attenuation in dB\n"
                  "# one tap per line, h(0) first\n0.25\n0.5\n0.25\n");
  const Outcome r = coefgen({"fir.dat", "--format", "csv"});
  EXPECT_EQ(r.status, console::kStatusCompleted) << r.err;
  // The taps, and none of the header's numbers as a coefficient.
  EXPECT_NE(r.out.find("0.25"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("48000"), std::string::npos) << r.out;
}

TEST_F(Coefgen, EachFormatLaysOutItsTarget) {
  // Each string in holds must occur somewhere in standard output; their order is not checked.
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> holds;
  };
  // The cmsis words follow from the largest coefficient. In one.sos that is 1.5, so postShift is 1
  // and q15 keeps 14 fraction bits: 0.5 becomes 8192, and a2 = 0.7, stored negated, becomes
  // -11468.8 and rounds to -11469. The q15 row also has a 0 after b0, making six words where q31
  // has five. In three.dat nothing reaches 1, so all 15 fraction bits stay: 0.125 is 4096, and it
  // comes first because the taps are reversed. For coe at 8 bits, 0.5 times 2^7 is 64.
  const std::vector<Case> cases = {
      {{"one.sos", "--name", "lp"},
       {"#define LP_SECTIONS 1\n", "static const float lp_sos[LP_SECTIONS][6] = {\n",
        "    {0.5f, 1.0f, 0.5f, 1.0f, -1.5f, 0.7f},\n"}},
      {{"one.sos", "--type", "double", "--bits", "8"},
       // 6 fraction bits for the numerators, 6 for the denominators: 0.7 is 45/64.
       {"static const double filter_sos[FILTER_SECTIONS][6] = {\n", "{0.5, 1.0, 0.5, 1.0, -1.5, 0.703125},"}},
      {{"three.dat", "--type", "double"},
       {"#define FILTER_TAPS 3\n", "filter_taps[FILTER_TAPS] = {\n    0.5,\n    -0.25,\n    0.125,\n};"}},
      {{"one.sos", "--format", "cmsis-f32"},
       {"#define FILTER_STAGES 1\n",
        "filter_coeffs[5 * FILTER_STAGES] = {\n    0.5f, 1.0f, 0.5f, 1.5f, -0.7f,\n};"}},
      // A first-order section's a2 = 0 negated is still 0, not -0.
      {{"first.sos", "--format", "cmsis-f32"}, {"    0.5f, 0.5f, 0.0f, 0.8f, 0.0f,\n"}},
      {{"one.sos", "--format", "cmsis-q15"},
       {"#include <stdint.h>\n", "#define FILTER_POST_SHIFT 1\n",
        "static const int16_t filter_coeffs[6 * FILTER_STAGES] = {\n    8192, 0, 16384, 8192, 24576, "
        "-11469,\n};"}},
      {{"one.sos", "--format", "cmsis-q31"},
       {"#define FILTER_POST_SHIFT 1\n",
        "static const int32_t filter_coeffs[5 * FILTER_STAGES] = {\n    536870912, 1073741824, 536870912, "
        "1610612736, "
        "-751619277,\n};"}},
      {{"three.dat", "--format", "cmsis-q15"},
       {"#define FILTER_TAPS 3\n#define FILTER_POST_SHIFT 0\n", "Time-reversed",
        "filter_coeffs[FILTER_TAPS] = {\n    4096,\n    -8192,\n    16384,\n};"}},
      {{"three.dat", "--format", "coe", "--bits", "8"}, {"radix=10;\ncoefdata=\n64,\n-32,\n16;\n"}},
      {{"one.sos", "--format", "csv", "--bits", "8"},
       {"section,b0,b1,b2,a0,a1,a2\n1,0.5,1,0.5,1,-1.5,0.703125\n"}},
      {{"three.dat", "--format", "csv"}, {"tap,h\n0,0.5\n1,-0.25\n2,0.125\n"}},
  };
  for (const Case& c : cases) {
    const Outcome r = coefgen(c.arguments);
    // An assertion rather than an expectation: after a failed run each of the texts would be
    // reported missing and bury the real error.
    ASSERT_EQ(r.status, console::kStatusCompleted) << c.arguments[0] << "\n" << r.err;
    for (const std::string& h : c.holds)
      EXPECT_NE(r.out.find(h), std::string::npos) << h << "\nin\n" << r.out;
  }
  // A coefficient file is nothing but comments and the data.
  const Outcome coe = coefgen({"three.dat", "--format", "coe"});
  std::istringstream lines(coe.out);
  // Stops at the radix line, where the data starts. A blank line fails too, since line[0] of an
  // empty string is the null character, and without a radix line the loop would run on into the
  // data and fail there.
  for (std::string line; std::getline(lines, line) && line.rfind("radix", 0) != 0;) {
    EXPECT_EQ(line[0], ';') << line;
  }

  const Outcome json = coefgen({"lowpass.sos", "--format", "json", "--bits", "20", "--scale", "peak"});
  ASSERT_EQ(json.status, console::kStatusCompleted) << json.err;
  // parse throws on malformed JSON, which fails the test, so this line is itself a check of the
  // syntax.
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc["program"], "coefgen");
  EXPECT_EQ(doc["kind"], "iir");
  EXPECT_EQ(doc["sections"].size(), 3u);
  EXPECT_EQ(doc["quantization"]["bits"], 20);
  EXPECT_EQ(doc["scale"]["kind"], "peak");
  EXPECT_EQ(doc["scale"]["factors"].size(), 3u);
  EXPECT_EQ(doc["check"]["bands"].size(), 2u);
  EXPECT_EQ(doc["check"]["meets"], true);
  // Each word is its value times 2^fraction.
  const int32_t fraction = doc["quantization"]["numerator_fraction"];
  // Compared exactly, not within a tolerance: a 20-bit word divided by a power of two is exact in
  // a double, so any difference means that word and value disagree or that too few digits were
  // printed.
  EXPECT_EQ(std::ldexp(static_cast<double>(doc["sections"][1]["b_words"][1]), -fraction),
            static_cast<double>(doc["sections"][1]["b"][1]));
}

// Each case with a warning is run three times: plain, where the warning is only reported; with
// --strict, where the status changes; and with --strict over existing files, which must survive.
TEST_F(Coefgen, WarningsGoToTheReportAndTheCommentAndStrictTurnsThemIntoStatus4) {
  struct Case {
    std::vector<std::string> arguments;
    std::string warning;  // empty: none
  };
  // In resonant.sos a2 = 0.9995 has 6 fraction bits at 8 bits: 63.97 rounds to 64, which is
  // exactly 1. The pole modulus, the square root of a2, is then 1 and the filter no longer stable.
  const std::vector<Case> cases = {
      {{"lowpass.sos", "--type", "double", "--scale", "peak"}, ""},
      {{"lowpass.sos", "--bits", "9", "--scale", "peak"},
       "Warning: the quantized filter misses the specification: 1.4069 dB at 1000 rad/s (passband, AP = 1 "
       "dB)"},
      {{"resonant.sos", "--bits", "8"}, "Warning: the quantized filter is unstable (pole modulus 1)"},
      {{"lowpass.dat", "--bits", "5", "--type", "double"},
       "Warning: the quantized filter misses the specification: "},
  };
  // The unquantized design's peak lies a hair below 0 dB: never "-0.0000".
  EXPECT_NE(coefgen({"lowpass.sos", "--type", "double"}).err.find("peak gain, 0.0000 dB at "),
            std::string::npos);
  for (const Case& c : cases) {
    const Outcome plain = coefgen(c.arguments);
    std::vector<std::string> strict = c.arguments;
    strict.push_back("--strict");
    const Outcome strict_run = coefgen(strict);
    EXPECT_EQ(plain.status, console::kStatusCompleted) << plain.err;
    if (c.warning.empty()) {
      EXPECT_EQ(plain.err.find("Warning"), std::string::npos) << plain.err;
      EXPECT_EQ(strict_run.status, console::kStatusCompleted);
      // Without a warning --strict changes nothing, so the checks on withheld files below do not
      // apply.
      continue;
    }
    EXPECT_NE(plain.err.find(c.warning), std::string::npos) << plain.err;
    // The generated code carries the same sentence in its heading comment, where each line starts
    // with an asterisk, so the warning travels with the code.
    EXPECT_NE(plain.out.find(" * " + c.warning), std::string::npos) << plain.out;
    EXPECT_EQ(strict_run.status, console::kStatusWarning);
    // A warned result under --strict writes nothing: not the code, and an
    // earlier run's files stay as they were (so make never takes it for
    // a finished target).
    EXPECT_EQ(strict_run.out, "");
    EXPECT_NE(strict_run.err.find("No file written"), std::string::npos) << strict_run.err;
    // The name takes the input's kind. With the other extension the run would end as a usage error
    // and never get as far as the warning.
    const std::string kept = c.arguments[0].ends_with(".dat") ? "earlier.dat" : "earlier.sos";
    write_text_file("earlier.h", "earlier\n");
    // The text is only compared, not read as a filter, so the same row will do for the .dat name
    // as well.
    write_text_file(kept, "1 0 0 1 0 0\n");
    std::vector<std::string> into = strict;
    for (const std::string& more :
         {std::string("--output"), std::string("earlier.h"), std::string("--quantized"), kept})
      into.push_back(more);
    const Outcome kept_run = coefgen(into);
    EXPECT_EQ(kept_run.status, console::kStatusWarning) << kept_run.err;
    EXPECT_EQ(file_text("earlier.h"), "earlier\n");
    EXPECT_EQ(file_text(kept), "1 0 0 1 0 0\n");
  }
}

// Writes the quantized design as a filter file, reads it back with the suite's reader, then feeds
// it to coefgen again. The second pass must find nothing left to round.
TEST_F(Coefgen, TheQuantizedFilterFileKeepsTheHeaderForGraph) {
  const Outcome r =
      coefgen({"lowpass.sos", "--format", "cmsis-q15", "--scale", "l2", "--quantized", "q15.sos"});
  ASSERT_EQ(r.status, console::kStatusCompleted) << r.err;
  // A zero coefficient whose sign is changed gives a negative zero, which would be printed with
  // this minus sign.
  EXPECT_EQ(file_text("q15.sos").find("-0.0000000000000000e+00"), std::string::npos) << file_text("q15.sos");
  const filter_file::FilterRead q =
      filter_file::read_filter_file("q15.sos", filter_file::FilterFileKind::Sections);
  ASSERT_TRUE(q.ok) << q.error;
  EXPECT_EQ(q.filter.type,
            filter_file::read_filter_file("lowpass.sos", filter_file::FilterFileKind::Sections).filter.type);
  EXPECT_EQ(q.filter.fs, 10000.0);
  ASSERT_TRUE(q.filter.requirements.has_value());
  EXPECT_EQ(q.filter.requirements->as, 40.0);
  EXPECT_EQ(q.filter.sections.size(), 3u);
  // Read again, the quantized file is its own quantization: every
  // coefficient a q15 word with the same postShift.
  const Outcome again = coefgen({"q15.sos", "--format", "cmsis-q15"});
  ASSERT_EQ(again.status, console::kStatusCompleted);
  // Compared from the first #define on, because the two runs differ in input file and options and
  // the heading may say so. The second run takes no --scale: the factors are already in the
  // coefficients it reads.
  EXPECT_EQ(again.out.substr(again.out.find("#define")), r.out.substr(r.out.find("#define")));

  // FIR taps go back to a .dat file.
  ASSERT_EQ(coefgen({"lowpass.dat", "--format", "coe", "--bits", "10", "--quantized", "q.dat"}).status,
            console::kStatusCompleted);
  const filter_file::FilterRead taps =
      filter_file::read_filter_file("q.dat", filter_file::FilterFileKind::Coefficients);
  ASSERT_TRUE(taps.ok) << taps.error;
  EXPECT_EQ(taps.filter.taps.size(), 31u);
  // A value with at most 10 fraction bits is whole once multiplied by 1024, and ldexp only moves
  // the exponent, so this test of roundness has no error of its own.
  for (const double h : taps.filter.taps) EXPECT_EQ(std::ldexp(h, 10), std::round(std::ldexp(h, 10)));
}

// Finite coefficients can still overflow in what is computed from them, such as gains, norms and
// scale factors. These runs must complete and print finite numbers only.
TEST_F(Coefgen, ExtremeCoefficientsNeverReachTheOutputAsInfinityOrNaN) {
  std::string huge;
  // Two such sections already have a gain near 1e600, far past the 1.8e308 a double can hold, and
  // here there are forty.
  for (int k = 0; k < 40; ++k) huge += "1e300 -1e300 1e300 1 0.5 0.25\n";
  write_text_file("huge.sos", huge);
  write_text_file("huge.dat", " 1e300\n 1e300\n -1e300\n");
  // 200 resonant sections, their poles spread over the band.
  std::string long_cascade;
  for (int k = 0; k < 200; ++k) {
    // The radius grows from 0.9 to 0.9796 and the angle from 0.015 to 3.0, just short of pi, so
    // the poles stay inside the circle.
    const double r = 0.9 + 0.0004 * k, theta = 0.015 * (k + 1);
    long_cascade +=
        "1 0 -1 1 " + std::to_string(-2.0 * r * std::cos(theta)) + " " + std::to_string(r * r) + "\n";
  }
  write_text_file("long.sos", long_cascade);
  const std::vector<std::vector<std::string>> runs = {
      {"huge.sos", "--type", "double"},
      {"huge.sos", "--scale", "peak", "--bits", "16", "--type", "double"},
      {"huge.sos", "--scale", "l2", "--format", "json"},
      {"huge.sos", "--min-bits", "--format", "csv"},
      {"huge.dat", "--bits", "8", "--type", "double"},
      {"huge.dat", "--format", "json"},
      {"long.sos", "--scale", "peak", "--format", "json"},
  };
  for (const std::vector<std::string>& arguments : runs) {
    const Outcome r = coefgen(arguments);
    EXPECT_EQ(r.status, console::kStatusCompleted) << arguments[1] << r.err;
    for (const std::string& text : {r.out, r.err}) {
      // null is on the list because the JSON library writes a number that is not finite as null.
      // The search is for bare letters, so no other word of the output may contain them either.
      for (const char* word : {"inf", "nan", "NaN", "null"}) {
        EXPECT_EQ(text.find(word), std::string::npos) << word << " in\n" << text;
      }
    }
  }
  // Float cannot hold them: a usage error, nothing written.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"huge.sos", "--output", "out.h"},
        std::vector<std::string>{"huge.dat", "--format", "cmsis-f32", "--output", "out.h"}}) {
    const Outcome r = coefgen(arguments);
    EXPECT_EQ(r.status, console::kStatusUsage) << r.err;
    // 1e300 fits a double but not a float, which ends near 3.4e38. That makes it a matter of the
    // chosen type, hence a usage error and not a bad file.
    EXPECT_NE(r.err.find("beyond the range of float"), std::string::npos) << r.err;
    EXPECT_FALSE(console::testing::file_exists("out.h"));
  }
  // The library layouts shift by bits - 1 - postShift at most: a postShift
  // beyond bits - 1 is refused, the remedy named.
  write_text_file("loud.sos", "1e6 2e6 1e6 1 -0.5 0.1\n");
  struct Refused {
    std::vector<std::string> arguments;
    const char* names;
  };
  // postShift is the number of halvings that bring the largest coefficient into range. 2e6 lies
  // between 2^20 and 2^21, so 21 are needed; 1e300 is about 2^996.6, so 997. The limit is 15 for
  // 16-bit words and 31 for 32-bit ones, which is why loud.sos passes as q31 below.
  const std::vector<Refused> refused = {
      {{"huge.sos", "--format", "cmsis-q15", "--scale", "peak"}, "needs a postShift of 997, beyond the 15"},
      {{"huge.dat", "--format", "cmsis-q31"}, "needs a postShift of 997, beyond the 31"},
      {{"loud.sos", "--format", "cmsis-q15"},
       "needs a postShift of 21, beyond the 15 its 16-bit words allow (try "
       "--scale peak or l2)"},
  };
  for (Refused c : refused) {
    c.arguments.insert(c.arguments.end(), {"--output", "out.h"});
    const Outcome r = coefgen(c.arguments);
    EXPECT_EQ(r.status, console::kStatusUsage) << r.err;
    EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
    EXPECT_FALSE(console::testing::file_exists("out.h"));
  }
  const Outcome loud = coefgen({"loud.sos", "--format", "cmsis-q31"});  // postShift 21 of 31
  EXPECT_EQ(loud.status, console::kStatusCompleted) << loud.err;
  EXPECT_NE(loud.out.find("#define FILTER_POST_SHIFT 21\n"), std::string::npos) << loud.out;
  EXPECT_NE(loud.err.find("loud.sos: IIR, 1 section\n"), std::string::npos) << loud.err;

  // A section whose a0 is so small that dividing by it overflows.
  write_text_file("tiny.sos", "1 1 1 1e-310 0.5 0.2\n");
  // 1e-310 is not zero, so the check that refuses a0 = 0 does not catch it, but 1 / 1e-310 = 1e310
  // is beyond a double. The fault lies in the file, so the status is that of a bad file.
  const Outcome tiny = coefgen({"tiny.sos"});
  EXPECT_EQ(tiny.status, console::kStatusStopped);
  EXPECT_NE(tiny.err.find("tiny.sos: section 1 overflows when divided by its a0"), std::string::npos)
      << tiny.err;
}

TEST_F(Coefgen, AFileThatCannotBeWrittenGivesStatus5AndNamesIt) {
  // The folder does not exist and is not created; the message gives the path as the user typed it.
  const Outcome r = coefgen({"lowpass.sos", "--output", "no/such/folder/out.h"});
  EXPECT_EQ(r.status, console::kStatusNotWritten);
  EXPECT_NE(r.err.find("coefgen: no/such/folder/out.h: cannot be written ("), std::string::npos) << r.err;
  // Here --output could be written and only the second file fails, so the message has to name that
  // one.
  const Outcome q = coefgen({"lowpass.sos", "--output", "out.h", "--quantized", "no/such/q.sos"});
  EXPECT_EQ(q.status, console::kStatusNotWritten);
  EXPECT_NE(q.err.find("no/such/q.sos"), std::string::npos);
  std::ostringstream closed, err;
  // A stream with badbit set refuses all output, as a closed pipe would. run is called directly
  // because the helper takes arguments only and has no way to pass in such a stream.
  closed.setstate(std::ios::badbit);
  EXPECT_EQ(run({"lowpass.sos"}, closed, err), console::kStatusNotWritten);
  EXPECT_NE(err.str().find("standard output cannot be written"), std::string::npos);
}

}  // namespace
}  // namespace coefgen
