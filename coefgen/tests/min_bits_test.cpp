// --min-bits on designs of the four designers and iirdesign: the word length it finds
// meets the check, and one bit fewer does not; and the band figures of a
// quantized design, exact where a sampled search was not.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "coefgen/program.hpp"
#include "console/tests/test_support.hpp"

namespace coefgen {
namespace {

// Checks the --min-bits search end to end: a designer program, fed its answers through a pipe,
// writes a filter file, and run() is then called in-process on that file. The word length found is
// parsed from the report on the error stream and given back through --bits, together with one bit
// fewer. The designer has to finish first, since coefgen reads the file it leaves. The first test
// covers eight designs under --strict; the second compares stopband levels for two FIR designs
// without requirements.
struct Design {
  const char* what;
  const char* program;
  const char* answers;  // piped in, as the README shows
  const char* file;
  std::vector<std::string> options;
};

// Only the error stream is kept: the word length found, the stopband levels and the warnings are
// all read from there.
struct Outcome {
  int32_t status = -1;
  std::string err;
};

// Appends the options of one design to the arguments of the run, so that the search and both
// --bits runs use the same format, type and scaling. Otherwise their word lengths could not be
// compared.
Outcome coefgen(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  std::ostringstream out, err;
  const int32_t status = run(arguments, out, err);
  return {status, err.str()};
}

class MinBits : public console::testing::TempDirTest {};

TEST_F(MinBits, IsTheSmallestWordLengthThatMeetsTheCheck) {
  const std::vector<Design> designs = {
      {"narvok Kaiser lowpass", "narvok", "\n4\n1\n1\n6\n51\n.2\n60.\n\n", "filter.dat", {"--format", "coe"}},
      {"dravon equiripple lowpass",
       "dravon",
       "\n4\n1\n1\n31\n2\n0\n.2\n.25\n.5\n1.\n0\n1.\n1.\n\n",
       "filter.dat",
       {"--format", "csv"}},
      {"tormesk lowpass, peak scaling",
       "tormesk",
       "\n1\n2000\n1000\n10000\n40\n1\n0\n",
       "filter.sos",
       {"--type", "double", "--scale", "peak"}},
      {"tormesk bandstop, L2 scaling",
       "tormesk",
       "\n4\n1500\n3000\n1000\n4000\n20000\n40\n1\n0\n",
       "filter.sos",
       {"--format", "json", "--scale", "l2"}},
      {"selvani bandpass, unscaled",
       "selvani",
       "\n3\n1000\n4000\n1500\n3000\n20000\n40\n1\n0\n",
       "filter.sos",
       {"--type", "double"}},
      {"iirdesign elliptic lowpass, unscaled",
       "iirdesign",
       "\n4\n1\n2000\n1000\n10000\n40\n1\n0\n",
       "filter.sos",
       {"--type", "double"}},
      {"iirdesign Chebyshev II bandpass, peak scaling",
       "iirdesign",
       "\n3\n3\n1000\n4000\n1500\n3000\n20000\n60\n0.5\n0\n",
       "filter.sos",
       {"--format", "json", "--scale", "peak"}},
      {"selvani highpass, cmsis-f32",
       "selvani",
       "\n2\n1000\n2000\n10000\n50\n0.5\n0\n",
       "filter.sos",
       {"--format", "cmsis-f32", "--scale", "peak"}},
  };
  const std::string kFound = "Smallest word length that meets the specification: ";
  for (const Design& d : designs) {
    SCOPED_TRACE(d.what);
    const console::testing::ProcessRun designed =
        console::testing::run_process(console::testing::program_path(d.program), d.answers, "/nonexistent");
    ASSERT_EQ(designed.exit_status, 0) << designed.output;

    const Outcome found = coefgen({d.file, "--min-bits"}, d.options);
    ASSERT_EQ(found.status, console::kStatusCompleted) << found.err;
    const std::size_t at = found.err.find(kFound);
    ASSERT_NE(at, std::string::npos) << found.err;
    const int32_t bits = std::stoi(found.err.substr(at + kFound.size()));
    ASSERT_GT(bits, kMinBitsFrom) << "one bit fewer lies outside the search";

    // The same word length given with --bits passes the check (the direct
    // form's zero-input limit cycles, when it has them, still warn); one
    // fewer fails it.
    const Outcome same = coefgen({d.file, "--bits", std::to_string(bits), "--strict"}, d.options);
    const bool cycles = same.err.find("Warning: zero-input limit cycle") != std::string::npos;
    EXPECT_EQ(same.status, cycles ? console::kStatusWarning : console::kStatusCompleted) << same.err;
    EXPECT_EQ(same.err.find("Warning: the quantized filter "), std::string::npos) << same.err;
    const Outcome fewer = coefgen({d.file, "--bits", std::to_string(bits - 1), "--strict"}, d.options);
    EXPECT_EQ(fewer.status, console::kStatusWarning) << fewer.err;
    EXPECT_NE(fewer.err.find("Warning: the quantized filter "), std::string::npos) << fewer.err;
  }
}

// The targets of firdesign's header set an FIR filter's word length: the
// length found meets them, one bit fewer misses by more than the 0.01 dB
// tolerance.
TEST_F(MinBits, AnFirHeadersTargetsSetTheWordLength) {
  const console::testing::ProcessRun designed = console::testing::run_process(
      console::testing::program_path("firdesign"),
      {"--length", "auto", "--band", "0,0.2,1,ripple=0.1", "--band", "0.25,0.5,0,attenuation=60"}, "",
      "/nonexistent");
  ASSERT_EQ(designed.exit_status, 0) << designed.output;
  const std::string kFound = "Smallest word length that meets the specification: ";
  const Outcome found = coefgen({"filter.dat", "--min-bits", "--format", "csv"}, {});
  ASSERT_EQ(found.status, console::kStatusCompleted) << found.err;
  const std::size_t at = found.err.find(kFound);
  ASSERT_NE(at, std::string::npos) << found.err;
  const int32_t bits = std::stoi(found.err.substr(at + kFound.size()));
  const std::string kMisses = "Warning: the quantized filter misses the specification: ";
  EXPECT_EQ(found.err.find(kMisses), std::string::npos) << found.err;
  const Outcome fewer = coefgen({"filter.dat", "--bits", std::to_string(bits - 1), "--format", "csv"}, {});
  EXPECT_NE(fewer.err.find(kMisses), std::string::npos) << fewer.err;
}

// An order-12 elliptic bandstop whose passband ripple the word length
// strains: 22 bits miss AP by 0.015 dB at DC, against the peak in a narrow
// rise just above WP2 (both confirmed at 40 digits); 23 bits meet within
// the check's tolerance. A band search that samples too coarsely misses
// that rise and answers fewer bits.
TEST_F(MinBits, FindsTheWordLengthANarrowPassbandPeakNeeds) {
  const console::testing::ProcessRun designed = console::testing::run_process(
      console::testing::program_path("iirdesign"),
      {"--prototype", "elliptic", "--type", "bandstop", "--ws", "1690,1910", "--wp", "1600,2000", "--fs",
       "40000", "--as", "80", "--ap", "0.1", "--order", "12"},
      "", "/nonexistent");
  ASSERT_EQ(designed.exit_status, 0) << designed.output;
  const Outcome found = coefgen({"filter.sos", "--min-bits"}, {});
  ASSERT_EQ(found.status, console::kStatusCompleted) << found.err;
  EXPECT_NE(found.err.find("Smallest word length that meets the specification: 23 bits"), std::string::npos)
      << found.err;
  const Outcome fewer = coefgen({"filter.sos", "--bits", "22"}, {});
  EXPECT_NE(fewer.err.find("Passband 0 rad/s to 1600 rad/s: largest attenuation 0.1146 dB at 0 rad/s"),
            std::string::npos)
      << fewer.err;
  EXPECT_NE(fewer.err.find("Attenuations from the passband's peak gain, 0.0148 dB at 2000.58 rad/s"),
            std::string::npos)
      << fewer.err;
}

// The band figures are the worst points to the check's proven bound: a
// Chebyshev I highpass quantized to 19 bits has 0.66849 dB in its passband
// (at 40 digits), where a sampled search found 0.6672.
TEST_F(MinBits, BandFiguresAreTheWorstPointsOfTheQuantizedFilter) {
  const console::testing::ProcessRun designed = console::testing::run_process(
      console::testing::program_path("iirdesign"),
      {"--unit", "hz", "--type", "highpass", "--ws", "27.2123", "--wp", "31.5848", "--fs", "531.55", "--as",
       "32.15", "--ap", "0.667", "--prototype", "chebyshev1", "--output", "src40"},
      "", "/nonexistent");
  ASSERT_EQ(designed.exit_status, 0) << designed.output;
  const Outcome r = coefgen({"src40.sos", "--format", "c", "--bits", "19", "--scale", "l2"}, {});
  EXPECT_NE(r.err.find("Passband 31.5848 Hz to 265.775 Hz: largest attenuation 0.6685 dB"), std::string::npos)
      << r.err;
}

// Without requirements (filter.dat has none) the word length found keeps
// the stopband as deep as the unquantized filter's, within 0.1 dB; the
// shorter words a bound on the magnitude alone allowed raise it.
TEST_F(MinBits, KeepsTheStopbandOfAFilterWithoutRequirements) {
  struct Case {
    const char* what;
    const char* program;
    const char* answers;
    int32_t lax_bits;  // what 0.1 dB near the peak and 1.1 % of it elsewhere allow
  };
  const std::vector<Case> cases = {
      {"narvok Kaiser lowpass, 60 dB", "narvok", "\n4\n1\n1\n6\n51\n.2\n60.\n\n", 9},
      {"dravon equiripple lowpass", "dravon", "\n4\n1\n1\n31\n2\n0\n.2\n.25\n.5\n1.\n0\n1.\n1.\n\n", 9},
  };
  // "Stopband: highest level X dB at W, unquantized Y dB at V ..."
  auto levels = [](const std::string& err) {
    const std::string kLine = "Stopband: highest level ", kReference = ", unquantized ";
    const std::size_t at = err.find(kLine);
    const std::size_t reference = err.find(kReference, at);
    if (at == std::string::npos || reference == std::string::npos)
      return std::pair<double, double>{0.0, -1e9};
    return std::pair<double, double>{std::stod(err.substr(at + kLine.size())),
                                     std::stod(err.substr(reference + kReference.size()))};
  };
  const std::string kFound = "Smallest word length that meets the specification: ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const console::testing::ProcessRun designed =
        console::testing::run_process(console::testing::program_path(c.program), c.answers, "/nonexistent");
    ASSERT_EQ(designed.exit_status, 0) << designed.output;

    const Outcome found = coefgen({"filter.dat", "--min-bits", "--format", "csv"}, {});
    ASSERT_EQ(found.status, console::kStatusCompleted) << found.err;
    const int32_t bits = std::stoi(found.err.substr(found.err.find(kFound) + kFound.size()));
    EXPECT_GT(bits, c.lax_bits);
    const auto [level, unquantized] = levels(found.err);
    EXPECT_LE(level, unquantized + 0.1) << found.err;

    for (const int32_t fewer : {bits - 1, c.lax_bits}) {
      const Outcome raised = coefgen({"filter.dat", "--bits", std::to_string(fewer), "--format", "csv"}, {});
      const auto [raised_level, same_unquantized] = levels(raised.err);
      EXPECT_GT(raised_level, same_unquantized + 0.1) << raised.err;
      EXPECT_NE(raised.err.find("Warning: the quantized filter misses the specification: "),
                std::string::npos)
          << raised.err;
    }
  }
}

}  // namespace
}  // namespace coefgen
