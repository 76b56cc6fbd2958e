// The round-off noise and the overflow bound of designs of the suite's
// designers against bit-true simulation: white input through the target's
// arithmetic, the error from the quantized filter in double measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "coefgen/scaling.hpp"
#include "coefgen/target.hpp"
#include "console/tests/test_support.hpp"
#include "filter_file/reader.hpp"

namespace coefgen {
namespace {

struct Design {
  const char* what;
  const char* program;
  std::vector<std::string> arguments;  // empty: the answers are piped
  const char* answers;
  const char* file;
};

struct Arithmetics {
  const char* what;
  Format format;
  Scaling scaling;
  int32_t bits;
  ArithmeticChoice choice;
};

Target target_of(const std::string& file, const Arithmetics& a) {
  const filter_file::FilterRead read =
      filter_file::read_filter_file(file, filter_file::filter_file_kind(file));
  EXPECT_TRUE(read.ok) << read.error;
  Coefficients c = from_filter(read.filter);
  if (c.iir) c.sections = scale_cascade(c.sections, a.scaling).sections;
  const bool library = a.format == Format::CmsisQ15 || a.format == Format::CmsisQ31;
  FixedPoint f;
  f.bits = a.bits;
  f.rounding = a.choice.rounding;
  f.one_fraction = f.negated_denominators = library;
  std::string error;
  const std::optional<Target> t = make_target(a.format, quantize(c, f, RealType::Double), a.choice, error);
  EXPECT_TRUE(t) << error;
  return *t;
}

// The measured power of the output's error for white input in +-amplitude.
double measured_noise(const Target& t, double amplitude, std::size_t samples) {
  const int32_t bits = t.program.arithmetic.bits;
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> uniform(-amplitude, amplitude);
  std::vector<int64_t> words(samples);
  std::vector<double> x(samples);
  for (std::size_t n = 0; n < samples; ++n) {
    words[n] = signal_word(uniform(random), bits);
    x[n] = std::ldexp(static_cast<double>(words[n]), -(bits - 1));
  }
  const Simulated y = simulate(t.program, words);
  EXPECT_EQ(y.saturated, 0);
  const std::vector<double> reference = filter_reference(t.exact, x);
  double power = 0.0;
  for (std::size_t n = 0; n < samples; ++n) {
    const double e = std::ldexp(static_cast<double>(y.y[n]), -(bits - 1)) - reference[n];
    power += e * e;
  }
  return power / static_cast<double>(samples);
}

class Noise : public console::testing::TempDirTest {};

TEST_F(Noise, TheAnalyticNoiseAgreesWithABitTrueSimulationWithinOneDecibel) {
  const ArithmeticChoice nearest{},
      truncated{Structure::DirectFormI, std::nullopt, Overflow::Saturate, Rounding::Truncate};
  const ArithmeticChoice transposed{Structure::TransposedDirectFormII, std::nullopt, Overflow::Saturate,
                                    Rounding::Truncate};
  const std::vector<std::pair<Design, std::vector<Arithmetics>>> table = {
      {{"iirdesign elliptic lowpass, order 4",
        "iirdesign",
        {},
        "\n4\n1\n2000\n1000\n10000\n40\n1\n0\n",
        "filter.sos"},
       {{"q15, peak", Format::CmsisQ15, Scaling::Peak, 16, nearest},
        {"q31, peak", Format::CmsisQ31, Scaling::Peak, 32, nearest},
        {"12-bit direct form I, L2", Format::C, Scaling::L2, 12, nearest}}},
      {{"iirdesign elliptic bandstop, order 20",
        "iirdesign",
        {"--type", "bandstop", "--ws", "1690,1910", "--wp", "1680,1920", "--fs", "10000", "--as", "150",
         "--ap", ".01", "--prototype", "elliptic"},
        "",
        "filter.sos"},
       {{"q31, peak", Format::CmsisQ31, Scaling::Peak, 32, nearest},
        {"q15, peak", Format::CmsisQ15, Scaling::Peak, 16, nearest},
        {"24-bit transposed form II, truncated", Format::C, Scaling::Peak, 24, transposed}}},
      {{"iirdesign Chebyshev II bandpass",
        "iirdesign",
        {},
        "\n3\n3\n1000\n4000\n1500\n3000\n20000\n60\n0.5\n0\n",
        "filter.sos"},
       {{"q15, L2", Format::CmsisQ15, Scaling::L2, 16, nearest},
        {"16-bit direct form I, truncated", Format::C, Scaling::Peak, 16, truncated}}},
      {{"narvok Kaiser lowpass", "narvok", {}, "\n4\n1\n1\n6\n51\n.2\n60.\n\n", "filter.dat"},
       {{"q15 FIR", Format::CmsisQ15, Scaling::None, 16, nearest},
        {"q31 FIR", Format::CmsisQ31, Scaling::None, 32, nearest},
        {"12-bit FIR, truncated", Format::C, Scaling::None, 12, truncated}}},
  };
  for (const auto& [design, arithmetics] : table) {
    SCOPED_TRACE(design.what);
    const console::testing::ProcessRun designed = console::testing::run_process(
        console::testing::program_path(design.program), design.arguments, design.answers, "/nonexistent");
    ASSERT_EQ(designed.exit_status, 0) << designed.output;
    for (const Arithmetics& a : arithmetics) {
      SCOPED_TRACE(a.what);
      const Target t = target_of(design.file, a);
      const Findings f = analyse_target(t);
      ASSERT_TRUE(f.roundoff.bounded && f.roundoff.accurate);
      // White input a little below what the overflow bound allows: no
      // word saturates, and the roundings are busy.
      const double largest =
          *std::max_element(f.roundoff.output_bound.begin(), f.roundoff.output_bound.end());
      const double amplitude = std::min(0.5, 0.9 / largest);
      const std::size_t samples = t.exact.iir ? 1000000 : 200000;
      const double simulated = measured_noise(t, amplitude, samples);
      const double analytic = f.roundoff.power;
      EXPECT_LT(std::fabs(10.0 * std::log10(simulated / analytic)), 1.0)
          << "simulated " << 10.0 * std::log10(simulated) << " dB, analytic " << 10.0 * std::log10(analytic)
          << " dB";
    }
  }
}

// The elliptic lowpass in the q15 layout, peak-scaled: coefficients that
// meet the specification, and a DF1 cascade in the library's arithmetic
// that holds a DC limit cycle after an impulse.
TEST_F(Noise, TheWorkedQ15EllipticLowpassHasTheLimitCycleItsAnalysisFinds) {
  ASSERT_EQ(console::testing::run_process(console::testing::program_path("iirdesign"),
                                          "\n4\n1\n2000\n1000\n10000\n40\n1\n0\n", "/nonexistent")
                .exit_status,
            0);
  const Target t = target_of("filter.sos", {"q15", Format::CmsisQ15, Scaling::Peak, 16, {}});
  const Findings f = analyse_target(t);
  ASSERT_TRUE(f.cycles.found);
  EXPECT_TRUE(f.cycles.proved);
  // An impulse of half full scale, then silence: the output never rests,
  // and what it keeps is within the amplitudes found, through the DC gain
  // of what follows.
  std::vector<int64_t> impulse(4000, 0);
  impulse[0] = 16384;
  const Simulated y = simulate(t.program, impulse);
  int64_t tail = 0;
  for (std::size_t n = 3000; n < y.y.size(); ++n) tail = std::max<int64_t>(tail, std::llabs(y.y[n]));
  EXPECT_GT(tail, 0);
  int64_t found = 0;
  for (const SectionCycles& s : f.cycles.sections) found = std::max(found, s.amplitude);
  EXPECT_LE(tail, 4 * found);
  bool warned = false;
  for (const std::string& w : f.warnings)
    warned = warned || w.rfind("Warning: zero-input limit cycle in section ", 0) == 0;
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace coefgen
