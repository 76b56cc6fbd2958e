/*
 * Settles the arithmetic in which a quantized filter's words run, examines it for noise, overflow
 * and limit cycles, and words the results as lines of text. make_target comes first; its Target
 * holds both the integer program and the same words as reals, and the analyses need the two.
 * prove_target returns bare verdicts and analyse_target the full report, each running the cycle
 * search on a second thread and joining it before the answers are combined. The remaining
 * functions measure a simulated output against the filter run in double and print its words.
 */
#include "coefgen/target.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "coefgen/parallel.hpp"

namespace coefgen {
namespace {

// The engine sums in 128 bits; a few are kept for the rounding.
constexpr int32_t kWidestAccumulator = 120;

// A value that would round to zero is printed as plain zero, so -0.001 with two digits gives
// "0.00" and not "-0.00".
std::string fixed(double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits,
                std::fabs(v) < 0.5 * std::pow(10.0, -digits) ? 0.0 : v);
  return buffer;
}

std::string general(double v, int digits = 4) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
  return buffer;
}

// The floor turns a power of zero into -3000 dB instead of minus infinity.
double db(double power) { return 10.0 * std::log10(std::max(power, 1e-300)); }

// Reads the program's words back as reals by dividing by two to their format's fraction bits: 8192
// with 14 fraction bits is 0.5. A section's five words are three numerator coefficients and then
// two denominator ones, each group with its own fraction. The result is exact for words of up to
// 53 bits.
Coefficients exact_values(const Quantized& q, const Program& p) {
  Coefficients c;
  c.iir = q.values.iir;
  const int32_t fn = p.arithmetic.numerator_fraction, fd = p.arithmetic.denominator_fraction;
  for (const int64_t w : p.taps) c.taps.push_back(std::ldexp(static_cast<double>(w), -fn));
  for (const auto& w : p.sections) {
    Biquad b;
    for (std::size_t i = 0; i < 3; ++i) b.b[i] = std::ldexp(static_cast<double>(w[i]), -fn);
    for (std::size_t i = 0; i < 2; ++i) b.a[i] = std::ldexp(static_cast<double>(w[3 + i]), -fd);
    c.sections.push_back(b);
  }
  return c;
}

}  // namespace

std::optional<Target> make_target(Format format, const Quantized& q, const ArithmeticChoice& choice,
                                  std::string& error) {
  // error is left untouched here, unlike in the refusals below, so an empty result alone does not
  // mean a usage error.
  if (!q.fixed) return std::nullopt;
  const bool library = format == Format::CmsisQ15 || format == Format::CmsisQ31;
  Arithmetic a;
  a.structure = q.values.iir ? choice.structure : Structure::Fir;
  a.bits = q.bits;
  a.numerator_fraction = q.numerator_fraction;
  // An FIR filter has no denominator; giving it the numerator's fraction makes the alignment zero.
  a.denominator_fraction = q.values.iir ? q.denominator_fraction : q.numerator_fraction;
  const int32_t alignment = std::abs(a.numerator_fraction - a.denominator_fraction);
  std::string text;
  if (library) {
    const bool q15 = format == Format::CmsisQ15;
    // The library formats fix their own rules, so the structure set from choice is overwritten and
    // the rest of choice is not read in this branch.
    a.structure = q.values.iir ? Structure::DirectFormI : Structure::Fir;
    a.accumulator_bits = 64;
    a.accumulator_overflow = Overflow::Wrap;
    a.rounding = Rounding::Truncate;
    a.output_overflow = q15 ? Overflow::Saturate : Overflow::Wrap;
    const int32_t shift = product_fraction(a);
    text = "Arithmetic: " + std::string(q15 ? "cmsis-q15" : "cmsis-q31") +
           (q.values.iir ? " direct form I" : " FIR direct form") + ", " + std::to_string(a.bits) +
           "-bit words, products summed in a 64-bit accumulator" + (q15 ? "" : " that wraps") +
           ", shifted right by " + std::to_string(shift) + " bits (truncated), " +
           (q15 ? "saturated to 16 bits" : "wrapped to 32 bits") + (q.values.iir ? " at each stage" : "");
  } else {
    // A product of two B-bit words needs 2B bits, hence the lower limit; the default adds eight
    // for the sums, 40 bits for 16-bit words.
    const int32_t width = choice.accumulator.value_or(2 * q.bits + 8);
    if (width < 2 * q.bits) {
      error = "an accumulator of " + std::to_string(width) + " bits cannot hold a product of two " +
              std::to_string(q.bits) + "-bit words";
      return std::nullopt;
    }
    // Bringing the coarser products to the finer format shifts them left by the difference of the
    // fractions, so the accumulator grows by as much: fractions 15 and 13 turn 40 bits into 42.
    a.accumulator_bits = width + alignment;
    if (a.accumulator_bits > kWidestAccumulator) {
      error = "the accumulator would need " + std::to_string(a.accumulator_bits) + " bits (" +
              std::to_string(width) + " and " + std::to_string(alignment) +
              " to align the numerators' and denominators' formats); at most " +
              std::to_string(kWidestAccumulator) + " are simulated";
      return std::nullopt;
    }
    a.accumulator_overflow = a.output_overflow = choice.overflow;
    a.rounding = choice.rounding;
    const char* structure = a.structure == Structure::DirectFormI              ? "direct form I"
                            : a.structure == Structure::TransposedDirectFormII ? "transposed direct form II"
                                                                               : "FIR direct form";
    text =
        std::string("Arithmetic: ") + structure + ", " + std::to_string(a.bits) + "-bit words, a " +
        std::to_string(a.accumulator_bits) + "-bit accumulator" +
        (alignment > 0 ? " (" + std::to_string(width) + " and " + std::to_string(alignment) + " of alignment)"
                       : std::string()) +
        ", outputs " + (a.rounding == Rounding::Nearest ? "rounded to nearest" : "truncated") + ", " +
        (choice.overflow == Overflow::Saturate ? "saturating" : "wrapping");
  }
  // exact starts empty because it is computed from the program made here.
  Target t{make_program(a, q, library), {}, text};
  t.exact = exact_values(q, t.program);
  return t;
}

ProofVerdicts prove_target(const Target& t, bool both) {
  ProofVerdicts v;
  // The search for cycles runs beside the overflow bound, whose verdict
  // may make it needless: its answer is then dropped.
  bool cycle = false;
  // cycle is written by this thread alone and must not be read before the join. The last argument
  // ends the search at the first section that cycles.
  std::thread cycles([&] { cycle = find_limit_cycles(t.program, t.exact, true).found; });
  const Roundoff r = analyse_roundoff(t.program, t.exact, false);
  cycles.join();
  v.overflow_possible = !r.bounded;
  // An infinite bound, one that could not be found, also compares greater and counts as a possible
  // overflow.
  for (const double bound : r.output_bound)
    v.overflow_possible = v.overflow_possible || bound > r.output_limit;
  // An accumulator limit of zero switches this check off.
  for (std::size_t k = 0; k < r.accumulator_bound.size() && r.accumulator_limit > 0.0; ++k)
    v.overflow_possible = v.overflow_possible || r.accumulator_bound[k] > r.accumulator_limit;
  v.cycle_found = cycle && (both || !v.overflow_possible);
  return v;
}

// Builds the report in the order it is read: the arithmetic, noise, overflow, then limit cycles.
// Cycles that were found also go to warnings, one per section. While both analyses run, the thread
// touches only f.cycles and the caller only f.roundoff, so no lock is needed.
Findings analyse_target(const Target& t, bool with_noise) {
  Findings f;
  f.lines.push_back(t.description);
  // The limit-cycle search needs nothing of the norms: it runs beside them.
  std::thread cycles([&] { f.cycles = find_limit_cycles(t.program, t.exact); });
  f.roundoff = analyse_roundoff(t.program, t.exact, with_noise);
  cycles.join();
  const Roundoff& r = f.roundoff;
  if (!r.bounded) {
    f.lines.push_back("Round-off noise and overflow: unbounded (a pole on or outside the unit circle)");
    f.overflow_possible = true;
  } else {
    const std::string accuracy = r.accurate ? " (norms to " + general(kNormAccuracy, 1) + ")"
                                            : " (norms not converged to " + general(kNormAccuracy, 1) + ")";
    // A full-scale sine has power 0.5, so a noise power of 1e-9 reads as -90.00 dB and an SNR of
    // 86.99 dB.
    f.lines.push_back("Round-off noise: " + fixed(db(r.power), 2) +
                      " dB re full scale at the output (random " + fixed(db(r.random_power), 2) +
                      " dB, DC offset " + general(r.offset / r.lsb, 3) + " LSB); SNR " +
                      fixed(db(0.5 / std::max(r.power, 1e-300)), 2) + " dB for a full-scale sine" + accuracy);
    // A norm whose tail could not be bounded (many poles near the circle,
    // whose modal constants leave double's range) leaves its bound
    // infinite: it is said to be unproved, never printed as a number.
    const auto bound_text = [](double b) {
      return std::isfinite(b) ? general(b, 5) : std::string("unproved");
    };
    std::string bounds = "Overflow bound, for any input within full scale: ";
    bounds += t.exact.iir ? "section outputs" : "output";
    double worst = 0.0;
    std::size_t worst_at = 0;
    for (std::size_t k = 0; k < r.output_bound.size(); ++k) {
      bounds += ' ';
      bounds += bound_text(r.output_bound[k]);
      // The strict comparison keeps the first section on a tie, so the message names the earliest
      // of the worst ones.
      if (r.output_bound[k] > worst) {
        worst = r.output_bound[k];
        worst_at = k;
      }
    }
    const std::string what =
        t.exact.iir ? "section " + std::to_string(worst_at + 1) + "'s output" : "the output";
    if (!std::isfinite(worst)) {
      f.lines.push_back(bounds + " times full scale (headroom not proved)");
      f.overflow_possible = true;
      f.lines.push_back("Overflow: not proved impossible: the bound of " + what +
                        " could not be found (the tail of its impulse response could not be bounded)");
    } else {
      // Headroom is the negated log2 of the worst bound: 0.25 leaves 2.00 bits, while 1.5 gives
      // -0.58.
      f.lines.push_back(bounds + " times full scale (headroom " + fixed(-std::log2(worst), 2) + " bits)");
    }
    // An infinite bound has been reported above; the finite test keeps it from a second line. A
    // bound of 3 against a limit of 1 reads 1.58 bits over.
    if (std::isfinite(worst) && worst > r.output_limit) {
      f.overflow_possible = true;
      f.lines.push_back("Overflow: " + what + " can overflow: it can reach " + general(worst, 5) +
                        " times full scale (" + fixed(std::log2(worst / r.output_limit), 2) + " bits over)");
    }
    // Here each accumulator over its limit gets a line of its own, while of the outputs only the
    // worst is named.
    for (std::size_t k = 0; k < r.accumulator_bound.size() && r.accumulator_limit > 0.0; ++k) {
      if (r.accumulator_bound[k] > r.accumulator_limit) {
        f.overflow_possible = true;
        f.lines.push_back("Overflow: the accumulator of " +
                          (t.exact.iir ? "section " + std::to_string(k + 1) : std::string("the filter")) +
                          " can overflow: its sums can reach " + bound_text(r.accumulator_bound[k]) +
                          " times full scale, " + general(r.accumulator_limit, 5) + " fit");
      }
    }
    if (!f.overflow_possible) {
      f.lines.push_back(r.accurate ? "No overflow for any input within full scale (proved)"
                                   : "No overflow for any input within full scale (to the norms' accuracy)");
    }
  }
  const LimitCycles& c = f.cycles;
  // Without feedback the output dies out once the input has passed the last tap, so the search's
  // result is not consulted.
  if (!t.exact.iir) {
    f.lines.push_back("Zero-input limit cycles: none (proved: no feedback)");
    return f;
  }
  std::string open;
  for (std::size_t k = 0; k < c.sections.size(); ++k) {
    const SectionCycles& s = c.sections[k];
    if (s.amplitude > 0) {
      f.warnings.push_back("Warning: zero-input limit cycle in section " + std::to_string(k + 1) +
                           ": amplitude " + std::to_string(s.amplitude) + " LSB, period " +
                           std::to_string(s.period));
    }
    // Collects the one-based numbers of the sections not searched in full, such as "1, 3"; the
    // comma later decides between "section" and "sections".
    if (!s.exhaustive) open += (open.empty() ? "" : ", ") + std::to_string(k + 1);
  }
  // overflow_possible is final only after the checks above, so this must stay below them.
  const std::string granular =
      f.overflow_possible ? "; overflow oscillations are not excluded, the cascade can overflow" : "";
  // The order of the cases matters: a cycle found settles the question even if other sections were
  // not searched in full, and "proved" is reached only when no section was left open.
  if (c.found) {
    f.lines.push_back(
        "Zero-input limit cycles: found (searched within each section's bound of its errors' L1 gain" +
        granular + ")");
  } else if (!open.empty()) {
    f.lines.push_back("Zero-input limit cycles: none found, not proved (the bound of section" +
                      std::string(open.find(',') == std::string::npos ? " " : "s ") + open +
                      " is too wide to search every state" + granular + ")");
  } else if (f.overflow_possible) {
    f.lines.push_back("Zero-input limit cycles: none within the rounding's bound (proved" + granular + ")");
  } else {
    f.lines.push_back("Zero-input limit cycles: none (proved)");
  }
  return f;
}

std::vector<double> filter_reference(const Coefficients& c, const std::vector<double>& x) {
  if (c.iir) {
    std::vector<double> y = x;
    filter_cascade_in_place(c.sections, y);
    return y;
  }
  std::vector<double> y(x.size(), 0.0);
  for (std::size_t n = 0; n < x.size(); ++n) {
    double sum = 0.0;
    // Samples before the first count as zero, which k <= n ensures. Taps 1, 2, 3 on the input 1,
    // 0, 0, 0, 40 give 1, 2, 3, 0, 40.
    for (std::size_t k = 0; k < c.taps.size() && k <= n; ++k) sum += c.taps[k] * x[n - k];
    y[n] = sum;
  }
  return y;
}

// The loop follows the reference, so s.y must hold at least as many words.
Comparison compare(const Simulated& s, int32_t bits, const std::vector<double>& reference) {
  Comparison c;
  c.saturated = s.saturated;
  const double lsb = std::ldexp(1.0, -(bits - 1));
  double signal = 0.0, error = 0.0;
  for (std::size_t n = 0; n < reference.size(); ++n) {
    const double e = static_cast<double>(s.y[n]) * lsb - reference[n];  // exact: a power of two
    signal += reference[n] * reference[n];
    error += e * e;
    c.largest_error_lsb = std::max(c.largest_error_lsb, std::fabs(e) / lsb);
  }
  c.exact = error == 0.0;
  c.silent = signal == 0.0;
  // Taken only when both sums are nonzero, which avoids a division by zero and the logarithm of
  // zero. Otherwise the ratio stays 0.0 and comparison_line prints words in its place.
  if (!c.exact && !c.silent) c.signal_to_error_db = 10.0 * std::log10(signal / error);
  return c;
}

std::string comparison_line(const Comparison& c, std::size_t samples) {
  std::string line = "Simulation: " + std::to_string(samples) + " samples; signal-to-error ratio ";
  // exact is tested first, so a silent reference matched without error reads as exact.
  line += c.exact    ? "exact (no error)"
          : c.silent ? "undefined (the unquantized output is silent)"
                     : fixed(c.signal_to_error_db, 2) + " dB";
  return line + ", largest error " + general(c.largest_error_lsb, 4) + " LSB, " +
         std::to_string(c.saturated) + " saturated or wrapped";
}

std::string words_text(const std::vector<int64_t>& words, int32_t bits) {
  // Chunks formatted on a few threads, then joined in order.
  constexpr std::size_t kChunk = 1 << 16;
  // Rounded up: 65537 words make two chunks, and no words make none and an empty text.
  const std::size_t chunks = (words.size() + kChunk - 1) / kChunk;
  std::vector<std::string> parts(chunks);
  const double lsb = std::ldexp(1.0, -(bits - 1));  // w * lsb is exact
  // Each job writes only its own element of parts, which was sized beforehand, so the jobs share
  // nothing they change.
  run_parallel(chunks, [&](std::size_t c) {
    std::string& text = parts[c];
    const std::size_t end = std::min(words.size(), (c + 1) * kChunk);
    text.reserve((end - c * kChunk) * 12);
    char buffer[64];
    for (std::size_t n = c * kChunk; n < end; ++n) {
      // to_chars writes the shortest text that reads back as the same double, whatever the locale:
      // the 16-bit word 16384 becomes 0.5. That text fits well within the buffer, so only the end
      // pointer is used.
      const auto last = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(words[n]) * lsb);
      text.append(buffer, last.ptr);
      text += '\n';
    }
  });
  std::size_t size = 0;
  for (const std::string& p : parts) size += p.size();
  std::string text;
  text.reserve(size);
  for (const std::string& p : parts) text += p;
  return text;
}

}  // namespace coefgen
