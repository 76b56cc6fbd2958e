// The target's arithmetic from the command line: --simulate against the
// reference routine compiled in C, bad signal files, the limit-cycle
// search against a brute-force walk, and the new formats' texts.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "coefgen/fir_check.hpp"
#include "coefgen/limit_cycles.hpp"
#include "coefgen/program.hpp"
#include "coefgen/signal_file.hpp"
#include "coefgen/tests/fixtures.hpp"
#include "console/tests/test_support.hpp"

namespace coefgen {
namespace {

using console::testing::file_exists;
using console::testing::file_text;
using console::testing::write_text_file;

using testing::coefgen;
using testing::Outcome;

// Supplies one IIR design, one FIR design and a test signal, in a temporary directory that is also
// where the compiled routine is built and run.
class Target : public console::testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    write_text_file("lowpass.sos", coefgen::testing::kChebyshevLowpass);
    write_text_file("lowpass.dat", coefgen::testing::windowed_lowpass_dat());
    // A chirp at 0.99 of full scale: the peak-scaled sections saturate.
    std::string signal;
    // The phase pi n^2 / 6000 advances by about pi n / 3000 a sample, so the 3000 samples sweep
    // from DC up to half the sampling rate and meet each section's resonance. The amplitude stays
    // below 1 because a sample of 1.0 would be refused.
    for (int n = 0; n < 3000; ++n) {
      const double m = n;
      char line[64];
      std::snprintf(line, sizeof line, "%.9f\n", 0.99 * std::sin(std::acos(-1.0) * m * m / 6000.0));
      signal += line;
    }
    write_text_file("chirp.txt", signal);
  }
};

// Reads numbers up to the first token that is not one, without reporting it, so a text that opens
// with a # header gives an empty vector. Callers that depend on all the values check the size.
std::vector<double> numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// One run of coefgen writes both the header flt.h and the simulated output. The same input, turned
// into integer words, then goes through the compiled header, and the two outputs are compared word
// by word.
TEST_F(Target, TheRoutineFiltersBitForBitAsTheSimulation) {
  struct Case {
    const char* what;
    const char* file;
    std::vector<std::string> options;
    // The width of the signal's words. It sets the scale between sample and word, 2^(bits - 1),
    // and the C type the driver is built with.
    int bits;
  };
  // Chosen to reach the different paths of the routine: 16-bit and 32-bit words, both structures,
  // rounding and truncation, saturation and wrapping, narrow accumulators, and sections as well as
  // taps. The peak and l2 scalings with the loud chirp bring the overflow handling into play.
  const std::vector<Case> cases = {
      {"q15 biquads", "lowpass.sos", {"--format", "cmsis-q15", "--scale", "peak"}, 16},
      {"q31 biquads", "lowpass.sos", {"--format", "cmsis-q31", "--scale", "peak"}, 32},
      {"16-bit direct form I, truncated",
       "lowpass.sos",
       {"--bits", "16", "--scale", "peak", "--round", "truncate"},
       16},
      {"12-bit transposed form, wrapping",
       "lowpass.sos",
       {"--bits", "12", "--scale", "l2", "--structure", "tdf2", "--overflow", "wrap"},
       12},
      {"20-bit direct form I, saturating accumulator of 30 bits",
       "lowpass.sos",
       {"--bits", "20", "--scale", "peak", "--accumulator", "40", "--type", "double"},
       20},
      {"q15 FIR", "lowpass.dat", {"--format", "cmsis-q15"}, 16},
      {"10-bit FIR", "lowpass.dat", {"--bits", "10", "--accumulator", "22"}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The name must be flt, since the C driver calls flt_filter and declares a flt_state_t.
    std::vector<std::string> arguments = {
        c.file,  "--name",     "flt",       "--routine",         "--output",
        "flt.h", "--simulate", "chirp.txt", "--simulate-output", "simulated.txt"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Outcome r = coefgen(arguments);
    ASSERT_EQ(r.status, console::kStatusCompleted) << r.err;
    // Code and signal both go to files here, so nothing is left for standard output.
    EXPECT_TRUE(r.out.empty());
    const std::vector<double> simulated = numbers(file_text("simulated.txt"));
    ASSERT_EQ(simulated.size(), 3000u);
    // The input words as the simulation rounded them.
    std::string words;
    for (const double x : numbers(file_text("chirp.txt"))) {
      // At 16 bits 0.5 becomes 16384 and the peak of 0.99 becomes 32440, inside the word. The
      // input is rounded to nearest in the truncating case too: --round truncate does not apply to
      // it.
      words += std::to_string(std::llround(std::ldexp(x, c.bits - 1))) + "\n";
    }
    write_text_file("words.txt", words);
    // Warnings count as errors, so the header has to be strict C99. -include puts it ahead of the
    // driver's own text, which has no #include for it, and the quotes keep a source path with
    // spaces in one piece.
    const std::string compile =
        std::string("cc -std=c99 -pedantic -Wall -Wextra -Werror -include flt.h -DWORD_T=") +
        (c.bits <= 16 ? "int16_t" : "int32_t") + " '" + COEFGEN_TEST_DIR + "/routine_driver.c' -o routine";
    // On failure the whole header is printed, as the compiler's messages refer to its lines.
    ASSERT_EQ(std::system(compile.c_str()), 0) << file_text("flt.h");
    // The driver works in blocks of 7, so 3000 samples make 428 full blocks and a last one of 4. A
    // routine that lost its state between calls, or assumed full blocks, would differ here.
    ASSERT_EQ(std::system("./routine < words.txt > routine.txt"), 0);
    const std::vector<double> routine = numbers(file_text("routine.txt"));
    ASSERT_EQ(routine.size(), simulated.size());
    // The differences are counted and checked once, to give a single failure instead of as many as
    // 3000.
    std::size_t differ = 0;
    // Multiplying by 2^(bits - 1) turns a simulated sample back into its word, 0.25 into 8192 at
    // 16 bits. The comparison is exact, so the simulated file must carry enough digits to recover
    // each word.
    for (std::size_t n = 0; n < routine.size(); ++n)
      differ += routine[n] != std::ldexp(simulated[n], c.bits - 1);
    EXPECT_EQ(differ, 0u);
    EXPECT_NE(r.err.find("Simulation: 3000 samples; signal-to-error ratio "), std::string::npos) << r.err;
  }
}

TEST_F(Target, TheSimulationReportsItsErrorAndItsSaturations) {
  // L2 scaling and a chirp at 0.99: the sections' outputs clip.
  const Outcome q15 = coefgen({"lowpass.sos", "--bits", "16", "--scale", "l2", "--simulate", "chirp.txt"});
  ASSERT_EQ(q15.status, console::kStatusCompleted) << q15.err;
  EXPECT_EQ(numbers(q15.out).size(), 3000u);  // the simulated signal on standard output
  // With --simulate and no file named, the signal takes standard output; the header's include
  // guard must not be mixed in with it.
  EXPECT_EQ(q15.out.find("#ifndef"), std::string::npos);
  // Cuts the count out of the report: the text between the last comma before this phrase and the
  // phrase itself. It only has to differ from 0, so a change in the exact number of clipped
  // samples does not break the test.
  const std::size_t at = q15.err.find(" saturated or wrapped");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(q15.err.substr(0, at).substr(q15.err.rfind(", ", at) + 2), "0");
  // A WAV in, a WAV out, of the words' width.
  std::vector<double> half(64, 0.0);
  // An impulse of half scale, whose response is half the impulse response and leaves room in the
  // words.
  half[0] = 0.5;
  // Binary mode keeps the bytes as they are. The stream is a temporary, so the file is closed and
  // complete before coefgen opens it.
  std::ofstream("impulse.wav", std::ios::binary) << wav_float(half, 8000);
  const Outcome wav = coefgen({"lowpass.sos", "--bits", "24", "--scale", "peak", "--simulate", "impulse.wav",
                               "--simulate-output", "out.wav"});
  ASSERT_EQ(wav.status, console::kStatusCompleted) << wav.err;
  const SignalRead back = read_signal("out.wav");
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.samples.size(), 64u);
  // The rate comes from the input WAV, not from the design, whose own FS is 10000 rad/s.
  EXPECT_EQ(back.sample_rate, 8000);
}

TEST_F(Target, BadSignalFilesAreRefusedWithStatusOneAndNothingWritten) {
  // Wraps chunks in a RIFF header with a correct size, so that only the chunks themselves are at
  // fault. The size is little-endian and counts the four letters WAVE too: a body of 12 bytes
  // gives 16.
  const auto riff = [](const std::string& body) {
    std::string s = "RIFF";
    const uint32_t size = static_cast<uint32_t>(body.size() + 4);
    for (int i = 0; i < 4; ++i) s += static_cast<char>((size >> (8 * i)) & 0xFF);
    return s + "WAVE" + body;
  };
  // A valid mono file of 16-bit samples; the variants below each spoil one thing in it.
  const std::string good = wav_pcm({1, -2, 3}, 16, 8000);
  std::string stereo = good;
  // Byte 22 is the low byte of the channel count in a WAV with a 16-byte format chunk at the
  // front; byte 34, changed below, is that of the bits per sample.
  stereo[22] = 2;
  std::string eight_bit = good;
  eight_bit[34] = 8;
  // The range is half open: -1 is a word but 1.0 is one step past the largest. nan reads as a
  // number and is caught by the range. Dropping the last byte makes the RIFF size larger than the
  // file. The data chunk is given with its length of 12 because it contains null characters, at
  // which a plain literal would end. Lines and samples are counted from 1.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"not a number\n", "is not a number"},
      {"0.5\n1.0\n", "line 2: 1.0 lies outside [-1, 1)"},
      {"0.5\nnan\n", "lies outside"},
      {"0.5\n\n0.25\n", "line 2: an empty line"},
      {"", "holds no sample"},
      {good.substr(0, good.size() - 1), "RIFF size"},
      {stereo, "2 channels"},
      {eight_bit, "8-bit PCM"},
      {riff(std::string("data\x04\0\0\0\x01\0\x02\0", 12)), "a data chunk before the format chunk"},
      {wav_float({0.5, 1.5}, 8000), "sample 2 is not a number in [-1, 1)"},
  };
  for (const auto& [bytes, message] : files) {
    SCOPED_TRACE(message);
    std::ofstream("bad.in", std::ios::binary) << bytes;
    // All three outputs are asked for, so the loop below can show that none was written before the
    // signal had been checked.
    const Outcome r =
        coefgen({"lowpass.sos", "--format", "cmsis-q15", "--scale", "peak", "--simulate", "bad.in",
                 "--simulate-output", "out.txt", "--output", "code.h", "--quantized", "q.sos"});
    EXPECT_EQ(r.status, console::kStatusStopped);
    EXPECT_NE(r.err.find("coefgen: bad.in: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
    for (const char* written : {"out.txt", "code.h", "q.sos"}) EXPECT_FALSE(file_exists(written)) << written;
  }
  EXPECT_EQ(coefgen({"lowpass.sos", "--format", "cmsis-q15", "--simulate", "missing.txt"}).status,
            console::kStatusStopped);
  // The simulated signal may not replace its input.
  const std::string chirp = file_text("chirp.txt");
  // The ./ makes the two names differ as text although they are the same file.
  EXPECT_EQ(coefgen({"lowpass.sos", "--format", "cmsis-q15", "--simulate", "chirp.txt", "--simulate-output",
                     "./chirp.txt"})
                .status,
            console::kStatusUsage);
  EXPECT_EQ(file_text("chirp.txt"), chirp);
  // No arithmetic to simulate in floating point: a usage error.
  EXPECT_EQ(coefgen({"lowpass.sos", "--simulate", "chirp.txt"}).status, console::kStatusUsage);
}

// Every state within the bound walked until it repeats: the cycles the
// search must find, for sections whose bounds are small.
int64_t brute_force_amplitude(const Program& p, std::size_t k, int64_t m) {
  int64_t largest = 0;
  // There are (2m + 1)^2 pairs of outputs within the bound, so a walk that stays there must come
  // back to an earlier pair within that many steps. For m = 2 that is 25 pairs and 27 steps.
  const int64_t steps = (2 * m + 1) * (2 * m + 1) + 2;
  for (int64_t a = -m; a <= m; ++a) {
    for (int64_t b = -m; b <= m; ++b) {
      int64_t y1 = a, y2 = b;
      for (int64_t n = 0; n < steps; ++n) {  // past every transient
        const int64_t y = zero_input_step(p, k, y1, y2);
        y2 = y1;
        y1 = y;
      }
      // A cycle is no longer than the number of pairs, so this second walk passes through the
      // whole of it and meets its largest value.
      for (int64_t n = 0; n < steps; ++n) {  // around the cycle reached
        const int64_t y = zero_input_step(p, k, y1, y2);
        y2 = y1;
        y1 = y;
        // Values beyond m are left out, since the search is compared only on cycles within its own
        // bound.
        if (std::llabs(y) <= m) largest = std::max<int64_t>(largest, std::llabs(y));
      }
    }
  }
  return largest;
}

// The search is run on small sections, under rounding and under truncation, and its amplitudes are
// compared with the walk above. Then it is run again in the mode that stops early.
TEST(LimitCycles, TheSearchFindsWhatABruteForceWalkFinds) {
  const Arithmetic rounded{Structure::DirectFormI, 12, 10, 10, 40, Overflow::Saturate, Rounding::Nearest,
                           Overflow::Saturate};
  Arithmetic truncated = rounded;
  truncated.rounding = Rounding::Truncate;
  // a1, a2 at 10 fraction bits: a resonance, a real pole pair, a
  // first-order section.
  const std::vector<std::array<int64_t, 5>> sections = {
      {1024, 0, 0, -1700, 800}, {1024, 0, 0, -1200, 300}, {1024, 0, 0, -512, 0}, {1024, 0, 0, 900, 700}};
  for (const Arithmetic& a : {rounded, truncated}) {
    const Program p{a, sections, {}};
    Coefficients c{true, {}, {}};
    // The same section as real numbers, which must agree with the integer words: -1700 / 1024 =
    // -1.66015625 and 800 / 1024 = 0.78125. The numerator 1024 is 1.0.
    for (const auto& w : sections)
      c.sections.push_back(Biquad{{1.0, 0.0, 0.0}, {w[3] / 1024.0, w[4] / 1024.0}});
    const LimitCycles found = find_limit_cycles(p, c);
    ASSERT_EQ(found.sections.size(), sections.size());
    EXPECT_TRUE(found.proved);
    for (std::size_t k = 0; k < sections.size(); ++k) {
      SCOPED_TRACE(k);
      // Keeps the walk affordable, as its cost grows with the fourth power of the bound: at 39
      // there are 6241 starting pairs of 2 x 6243 steps, about 78 million in all.
      ASSERT_LT(found.sections[k].bound, 40);
      EXPECT_EQ(found.sections[k].amplitude, brute_force_amplitude(p, k, found.sections[k].bound));
    }
    // Stopped at the first section that cycles: the same sections up to it.
    const LimitCycles first = find_limit_cycles(p, c, true);
    // Ends as the index of the first section that cycles, or as the number of sections if none
    // does.
    std::size_t cycling = 0;
    while (cycling < sections.size() && found.sections[cycling].amplitude == 0) ++cycling;
    EXPECT_EQ(first.found, found.found);
    // The section that cycles is included in the result, hence the + 1: a cycle in section index 1
    // gives two entries. With no cycle all four are reported, and min keeps the count at that.
    ASSERT_EQ(first.sections.size(), std::min(cycling + 1, sections.size()));
    for (std::size_t k = 0; k < first.sections.size(); ++k)
      EXPECT_EQ(first.sections[k].amplitude, found.sections[k].amplitude);
  }
  // y = Q(y1 / 2): 1 rounds back to 1, and -1 floors back to -1 (cycles
  // of period 1); y = Q(-y1 / 2) rests under both.
  const std::vector<std::array<int64_t, 5>> half = {{1024, 0, 0, -512, 0}},
                                            minus_half = {{1024, 0, 0, 512, 0}};
  // Both have b0 = 1 and one real pole: a1 = -512 / 1024 = -0.5 here, and +0.5 in the next line.
  const Coefficients c{true, {Biquad{{1.0, 0.0, 0.0}, {-0.5, 0.0}}}, {}};
  const Coefficients minus{true, {Biquad{{1.0, 0.0, 0.0}, {0.5, 0.0}}}, {}};
  for (const Arithmetic& a : {rounded, truncated}) {
    const LimitCycles cycles = find_limit_cycles(Program{a, half, {}}, c);
    EXPECT_EQ(cycles.sections[0].amplitude, 1);
    EXPECT_EQ(cycles.sections[0].period, 1);
    // Under truncation 1 goes to -1 and then to 0. Under rounding -0.5 has to become 0: if it went
    // to -1, then 1 and -1 would alternate for ever and a cycle of period 2 would be found.
    EXPECT_FALSE(find_limit_cycles(Program{a, minus_half, {}}, minus).found);
  }
}

TEST_F(Target, OverflowIsProvedAbsentOrNamedWithItsSection) {
  // Unscaled, the first section's output stays tiny and the cascade's
  // gain is 1 at DC: the output node's bound is the L1 norm.
  const Outcome fir = coefgen({"lowpass.dat", "--format", "cmsis-q15"});
  // The text stops after the point, so any bound from 1 up to 2 matches and the later digits are
  // left free.
  EXPECT_NE(fir.err.find("Overflow: the output can overflow: it can reach 1."), std::string::npos) << fir.err;
  EXPECT_NE(fir.err.find("Zero-input limit cycles: none (proved: no feedback)"), std::string::npos);
  // Taps at a quarter: at most 0.45 of full scale.
  std::string quarter;
  // Dividing the taps by 4 divides their L1 norm by 4 as well, which brings it below 1. The rows
  // end in CR LF, so the reader has to take those line ends too.
  for (const double h : numbers(coefgen::testing::windowed_lowpass_dat())) {
    char line[64];
    std::snprintf(line, sizeof line, " %.9E\r\n", h / 4.0);
    quarter += line;
  }
  write_text_file("quarter.dat", quarter);
  const Outcome safe = coefgen({"quarter.dat", "--format", "cmsis-q15"});
  EXPECT_NE(safe.err.find("No overflow for any input within full scale (proved)"), std::string::npos)
      << safe.err;
  // Peak scaling limits the gain for a steady sine. The worst input of any shape is governed by
  // the L1 norm, which is never smaller than the peak gain, so an output can still overflow.
  const Outcome iir = coefgen({"lowpass.sos", "--format", "cmsis-q31", "--scale", "peak"});
  EXPECT_NE(iir.err.find("Overflow: section 3's output can overflow: it can reach "), std::string::npos)
      << iir.err;
}

// Seventy sections with poles 4e-9 from the circle: the modal constants
// of the later stages' paths leave double's range, so their tails cannot
// be bounded. The report says so in words and never prints an infinity.
TEST_F(Target, ABoundThatCannotBeFoundIsUnprovedNotInfinite) {
  const std::string file = std::string(COEFGEN_TEST_DIR) + "/bandstop_70_sections.sos";
  const Outcome q31 = coefgen({file, "--format", "cmsis-q31", "--output", "f.h"});
  EXPECT_NE(q31.err.find("(headroom not proved)"), std::string::npos) << q31.err;
  EXPECT_NE(q31.err.find("Overflow: not proved impossible: the bound of section "), std::string::npos);
  // A bound that was not found must not be taken as one that holds.
  EXPECT_EQ(q31.err.find("No overflow"), std::string::npos);
  // The space on one side lets a word pass that merely has these letters in its middle.
  for (const char* word : {" inf", "inf ", "nan"}) EXPECT_EQ(q31.err.find(word), std::string::npos) << word;
}

// The report gives the random noise as one number and the CSV gives it by frequency. Averaging the
// second over the band must return the first.
TEST_F(Target, TheNoiseSpectrumIsAGraphCsvWhoseMeanIsTheRandomNoise) {
  const Outcome r = coefgen({"lowpass.sos", "--format", "cmsis-q15", "--scale", "peak", "--noise-csv", "nz"});
  ASSERT_EQ(r.status, console::kStatusCompleted) << r.err;
  const std::string kRandom = "(random ";
  // stod stops at the first character that does not belong to the number, so the rest of the
  // report can follow it.
  const double random_db = std::stod(r.err.substr(r.err.find(kRandom) + kRandom.size()));
  std::istringstream csv(file_text("nz.noise.csv"));
  std::string line;
  ASSERT_TRUE(std::getline(csv, line));
  EXPECT_EQ(line, "frequency,noise");
  std::vector<double> density;
  double last_frequency = 0.0;
  while (std::getline(csv, line)) {
    // stod reads only up to the comma, which leaves the frequency.
    last_frequency = std::stod(line);
    // Back from dB to power, because powers can be averaged and decibels cannot: 0 dB and 10 dB
    // average to 5.5, or 7.4 dB, not 5 dB.
    density.push_back(std::pow(10.0, std::stod(line.substr(line.find(',') + 1)) / 10.0));
  }
  ASSERT_EQ(density.size(), 513u);
  EXPECT_DOUBLE_EQ(last_frequency, 5000.0);  // FS / 2, in the header's rad/s
  double mean = 0.0;                         // the trapezoid rule over 0 to pi
  // The two end points count half. 513 points make 512 intervals, which is what the sum is divided
  // by.
  for (std::size_t i = 0; i < density.size(); ++i)
    mean += density[i] * (i == 0 || i + 1 == density.size() ? 0.5 : 1.0);
  mean /= static_cast<double>(density.size() - 1);
  EXPECT_NEAR(10.0 * std::log10(mean), random_db, 0.05);
}

TEST_F(Target, TheNewFormats) {
  const Outcome minidsp = coefgen({"lowpass.sos", "--format", "minidsp"});
  ASSERT_EQ(minidsp.status, console::kStatusCompleted) << minidsp.err;
  // Both texts are cut at 80 characters, so a1 is compared as far as 0.828049. The zero b2 shows a
  // first-order section written out in a full biquad.
  EXPECT_EQ(
      minidsp.out.substr(0, 80),
      std::string("biquad1,\nb0=0.00029205599850137701,\nb1=0.00029205599850137701,\nb2=0,\na1=0.82804981")
          .substr(0, 80));
  EXPECT_NE(minidsp.out.find("biquad3,"), std::string::npos);
  EXPECT_EQ(minidsp.out.back(), '\n');
  // Searches from the last a2= to the end of the text.
  EXPECT_EQ(minidsp.out.find(",", minidsp.out.rfind("a2=")), std::string::npos);  // none after the last value

  const Outcome intel = coefgen({"lowpass.dat", "--format", "intel-fir", "--bits", "12"});
  ASSERT_EQ(intel.status, console::kStatusCompleted) << intel.err;
  EXPECT_EQ(intel.out.rfind("# Generated by coefgen from lowpass.dat.", 0), 0u);
  // The values start after the last comment line, found by its #. For 31 taps that means 30
  // commas, none after the last value, and 31 line ends.
  const std::string listed = intel.out.substr(intel.out.rfind("#"));
  const std::string values = listed.substr(listed.find('\n') + 1);
  EXPECT_EQ(std::count(values.begin(), values.end(), ','), 30);
  EXPECT_EQ(std::count(values.begin(), values.end(), '\n'), 31);

  const Outcome hex = coefgen({"lowpass.dat", "--format", "coe", "--radix", "16", "--bits", "12"});
  ASSERT_EQ(hex.status, console::kStatusCompleted) << hex.err;
  EXPECT_NE(hex.out.find("radix=16;\ncoefdata=\n"), std::string::npos);
  const Outcome decimal = coefgen({"lowpass.dat", "--format", "coe", "--bits", "12"});
  // The first tap is a small negative word: its 12-bit two's complement.
  const std::string first = decimal.out.substr(decimal.out.find("coefdata=\n") + 10);
  const long word = std::stol(first);
  char expected[16];
  // Masking with FFF keeps the low 12 bits, which is the two's complement: a word of -3 prints as
  // FFD. Three hex digits make up the 12 bits, and the zeros in front are kept.
  std::snprintf(expected, sizeof expected, "%03lX", static_cast<unsigned long>(word) & 0xFFFu);
  EXPECT_EQ(hex.out.substr(hex.out.find("coefdata=\n") + 10, 3), expected);

  const Outcome wav = coefgen({"lowpass.dat", "--format", "wav", "--output", "taps.wav"});
  ASSERT_EQ(wav.status, console::kStatusCompleted) << wav.err;
  const SignalRead taps = read_signal("taps.wav");
  ASSERT_TRUE(taps.ok) << taps.error;
  EXPECT_EQ(taps.samples.size(), 31u);
  EXPECT_EQ(taps.sample_rate, 48000);  // the file has no FS

  const Outcome header = coefgen({"lowpass.sos", "--format", "cmsis-q15", "--scale", "peak"});
  EXPECT_NE(header.out.find("#define FILTER_FS 10000.0 /* rad/s */\n"), std::string::npos);
  // Four state words for each of the three sections.
  EXPECT_NE(header.out.find("#define FILTER_STATE_SIZE (4 * 3)\n"), std::string::npos);
  // minidsp takes sections only, wav takes taps only, and --radix has no meaning outside coe.
  EXPECT_EQ(coefgen({"lowpass.dat", "--format", "minidsp"}).status, console::kStatusUsage);
  EXPECT_EQ(coefgen({"lowpass.sos", "--format", "wav"}).status, console::kStatusUsage);
  EXPECT_EQ(coefgen({"lowpass.sos", "--radix", "16"}).status, console::kStatusUsage);
}

}  // namespace
}  // namespace coefgen

namespace coefgen {
namespace {

// Checks the worst point found in each band against the response computed directly on a fine grid.
// The frequencies here are fractions of the sampling rate.
TEST(FirBands, TheWorstPointOfEachBandAgainstADenseSearch) {
  std::vector<double> taps;
  std::istringstream in(coefgen::testing::windowed_lowpass_dat());
  for (double h; in >> h;) taps.push_back(h);
  dsp::FirSpec spec;
  spec.fs = 1.0;
  dsp::FirBand pass{0.0, 0.1, 1.0, 1.0, 1.0, dsp::FirBand::Target::Ripple, 0.1};
  dsp::FirBand stop{0.3, 0.5, 0.0, 0.0, 1.0, dsp::FirBand::Target::Attenuation, 60.0};
  spec.bands = {pass, stop};
  const FirCheck c = check_fir_bands(taps, spec);
  ASSERT_EQ(c.bands.size(), 2u);
  // 200,001 points over each band.
  const auto level = [&](double f) {
    // The transfer function on the unit circle, the sum of h(n) exp(-2 pi i f n), written out
    // without the checker's own code so that the two are independent.
    std::complex<double> sum = 0.0;
    for (std::size_t n = 0; n < taps.size(); ++n)
      sum += taps[n] * std::polar(1.0, -2.0 * std::acos(-1.0) * f * n);
    return std::abs(sum);
  };
  double deviation = 0.0, highest = 0.0;
  // One index runs over both bands: i = 100000 stands for 0.05 in the passband and for 0.4 in the
  // stopband.
  for (int i = 0; i <= 200000; ++i) {
    deviation = std::max(deviation, std::fabs(level(0.1 * i / 2e5) - 1.0));
    highest = std::max(highest, level(0.3 + 0.2 * i / 2e5));
  }
  // Ripple is the largest distance from 1 in either direction, given as if it lay above: 0.01 is
  // 0.086 dB. Attenuation is positive, so a highest level of 0.01 is 40 dB.
  EXPECT_NEAR(c.bands[0].worst_db, 20.0 * std::log10(1.0 + deviation), 1e-4);
  EXPECT_NEAR(c.bands[1].worst_db, -20.0 * std::log10(highest), 1e-4);
  // Fails only if all three flags are true; one that is false is enough.
  EXPECT_FALSE(c.bands[0].meets && c.bands[1].meets && c.meets);
}

TEST_F(Target, BandsFromTheCommandLineCheckAHeaderlessDat) {
  // With --fs the edges are in its units. The same two bands stand in a file header in the next
  // test.
  const Outcome r = coefgen({"lowpass.dat", "--type", "double", "--fs", "48000", "--band",
                             "0,4800,1,ripple=0.5", "--band", "14400,24000,0,attenuation=40"});
  ASSERT_EQ(r.status, console::kStatusCompleted) << r.err;
  EXPECT_NE(r.err.find("Band 0 to 4800 (amplitude 1): ripple "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Band 14400 to 24000 (amplitude 0): attenuation "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Deviation from the unquantized response"), std::string::npos);
  const Outcome strict =
      coefgen({"lowpass.dat", "--bits", "6", "--band", "0.3,0.5,0,attenuation=50", "--strict"});
  EXPECT_EQ(strict.status, console::kStatusWarning) << strict.err;
  EXPECT_NE(strict.err.find("(band 0.3 x FS to 0.5 x FS, attenuation at least 50 dB)"), std::string::npos)
      << strict.err;
  // In order: an edge above half the sampling rate, edges the wrong way round, attenuation asked
  // of a band of amplitude 1, a word for a number, two bands that overlap between 0.1 and 0.2,
  // bands for a .sos, and --fs without a band.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"lowpass.dat", "--band", "0,0.6,1"},
                                              {"lowpass.dat", "--band", "0.2,0.1,1"},
                                              {"lowpass.dat", "--band", "0,0.1,1,attenuation=40"},
                                              {"lowpass.dat", "--band", "0,x,1"},
                                              {"lowpass.dat", "--band", "0,0.2,1", "--band", "0.1,0.3,0"},
                                              {"lowpass.sos", "--band", "0,0.1,1"},
                                              {"lowpass.dat", "--fs", "100"}}) {
    // Each list has at least three entries, so bad[2] exists; it is the value of the first option.
    EXPECT_EQ(coefgen(bad).status, console::kStatusUsage) << bad[2];
  }
}

// A .dat whose header gives its bands (as firdesign writes it) is checked
// against them as --band would check them; --band given overrides them.
TEST_F(Target, TheBandsOfADatHeaderAreChecked) {
  std::string dat =
      "# program = firdesign\n# method = window\n# window = hamming\n# length = 31\n# symmetry = even\n"
      "# FS = 48000\n# band 1 = 0 4800 1 1 1 ripple 0.5\n# band 2 = 14400 24000 0 0 1 attenuation 40\n"
      "# frequencies in Hz, amplitudes linear, ripple and attenuation in dB\n# one tap per line, h(0) "
      "first\n";
  // The fixture's text has no header of its own, and its 31 taps agree with the length line above.
  dat += coefgen::testing::windowed_lowpass_dat();
  write_text_file("spec.dat", dat);
  const Outcome r = coefgen({"spec.dat", "--type", "double"});
  ASSERT_EQ(r.status, console::kStatusCompleted) << r.err;
  EXPECT_NE(r.err.find("Band 0 to 4800 (amplitude 1): ripple "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Band 14400 to 24000 (amplitude 0): attenuation "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Deviation from the unquantized response"), std::string::npos);
  // At 5 bits the rounding spoils the response enough to miss the header's bands, and --strict
  // makes that a status, just as for bands from the command line.
  const Outcome coarse = coefgen({"spec.dat", "--bits", "5", "--strict"});
  EXPECT_EQ(coarse.status, console::kStatusWarning) << coarse.err;
  // The header's bands are replaced, not added to. The new edges are taken as fractions although
  // the header gives FS, since no --fs was passed.
  const Outcome others = coefgen({"spec.dat", "--type", "double", "--band", "0.3,0.5,0,attenuation=30"});
  EXPECT_EQ(others.err.find("Band 0 to 4800"), std::string::npos) << others.err;
  EXPECT_NE(others.err.find("Band 0.3 x FS to 0.5 x FS"), std::string::npos) << others.err;
}

}  // namespace
}  // namespace coefgen
