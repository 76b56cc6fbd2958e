// The target's arithmetic for a quantized filter and what coefgen reports
// of it: the round-off noise, the overflow bound, the zero-input limit
// cycles, and the simulation of a signal.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "coefgen/arithmetic.hpp"
#include "coefgen/formats.hpp"
#include "coefgen/limit_cycles.hpp"
#include "coefgen/roundoff.hpp"

namespace coefgen {

// What the command line chooses of a B-bit arithmetic (--bits).
struct ArithmeticChoice {
  Structure structure = Structure::DirectFormI;
  std::optional<int32_t> accumulator;  // beyond the alignment; default 2B + 8
  Overflow overflow = Overflow::Saturate;
  Rounding rounding = Rounding::Nearest;
};

struct Target {
  Program program;
  Coefficients exact;       // the words as reals, what the arithmetic multiplies by
  std::string description;  // "cmsis-q15 direct form I: ..."
};

// The arithmetic of the format's words; none for real types. An
// accumulator beyond what the engine holds is a usage error (the message).
std::optional<Target> make_target(Format format, const Quantized& q, const ArithmeticChoice& choice,
                                  std::string& error);

struct Findings {
  Roundoff roundoff;
  LimitCycles cycles;
  bool overflow_possible = false;
  std::vector<std::string> lines;
  std::vector<std::string> warnings;
};

// `with_noise` false: the overflow bounds and the limit cycles only (what
// --min-bits asks of each length).
Findings analyse_target(const Target& t, bool with_noise = true);

// What --min-bits asks of one word length, with analyse_target's verdicts:
// whether an overflow is possible, and whether a zero-input limit cycle
// exists. The search for cycles ends with the first section that cycles
// and runs beside the overflow bound; with `both` false its answer is not
// asked once an overflow is possible (cycle_found is then false).
struct ProofVerdicts {
  bool overflow_possible = false;
  bool cycle_found = false;
};
ProofVerdicts prove_target(const Target& t, bool both);

// The simulation's comparison with the unquantized filter in double.
struct Comparison {
  double signal_to_error_db = 0.0;
  bool exact = false;   // no error at all
  bool silent = false;  // the reference output is all zero
  double largest_error_lsb = 0.0;
  int64_t saturated = 0;
};
Comparison compare(const Simulated& s, int32_t bits, const std::vector<double>& reference);
std::string comparison_line(const Comparison& c, std::size_t samples);

// The reference output: the signal through the unquantized filter in double.
std::vector<double> filter_reference(const Coefficients& c, const std::vector<double>& x);

// The output words, one a line, as reals (exact: B - 1 fraction bits).
std::string words_text(const std::vector<int64_t>& words, int32_t bits);

}  // namespace coefgen
