/*
 * Writes a quantized filter as C source: a state struct, a table of integer coefficients and a
 * function that filters a block. routine_text does not check the program, so routine_supported has
 * to accept it first: a wider accumulator or no fraction bits can put shift counts into the text
 * that C does not define. Overflow, rounding and structure are settled while the text is built, so
 * the C holds only the branch each choice needs. The emitted _filter indexes its state in the
 * layout that routine_state_size counts.
 */
#include "coefgen/routine.hpp"

#include <algorithm>

namespace coefgen {
namespace {

// The outer parentheses let callers put a minus sign or a product around the text. Multiplying by
// it also scales negative values, whose left shift C leaves undefined.
std::string power_of_two(int32_t s) { return "((int64_t)1 << " + std::to_string(s) + ")"; }

}  // namespace

bool routine_supported(const Program& p, std::string& why) {
  const Arithmetic& a = p.arithmetic;
  if (a.accumulator_bits > 64) {
    why = "the routine sums in 64 bits; this arithmetic's accumulator has " +
          std::to_string(a.accumulator_bits) + " (give --accumulator, or fewer --bits)";
    return false;
  }
  if (product_fraction(a) <= 0) {
    why = "the routine needs coefficients with fraction bits (a positive --frac)";
    return false;
  }
  return true;
}

std::size_t routine_state_size(const Program& p) {
  switch (p.arithmetic.structure) {
    case Structure::DirectFormI: return 4 * p.sections.size();
    case Structure::TransposedDirectFormII: return 2 * p.sections.size();
    // The current input is not stored, so N taps need N - 1 words; the test keeps an empty filter
    // from wrapping the unsigned size.
    case Structure::Fir: return p.taps.size() > 1 ? p.taps.size() - 1 : 0;
  }
  return 0;
}

std::string routine_text(const Program& p, const std::string& name, const std::string& prefix) {
  const Arithmetic& a = p.arithmetic;
  const std::string word = a.bits <= 16 ? "int16_t" : "int32_t";
  const int32_t fraction = product_fraction(a);
  // These factors bring both kinds of product to one fraction length before they are summed: with
  // 14 common bits and 13 in the numerators, ns is 1 << 1, a doubling.
  const std::string ns = power_of_two(fraction - a.numerator_fraction);
  const std::string ds = power_of_two(fraction - a.denominator_fraction);
  const std::size_t state = routine_state_size(p);
  const bool fir = a.structure == Structure::Fir;
  std::string t;
  t += "\n/* The reference routine: the filter in the target's integer arithmetic, bit for\n"
       "   bit as coefgen --simulate. Words of " +
       std::to_string(a.bits) + " bits (" + std::to_string(a.bits - 1) +
       " fraction bits); sums in int64_t (right shifts of\n"
       "   negative numbers taken as arithmetic). Zero the state before the first block. */\n";
  t += "#include <stddef.h>\n#include <stdint.h>\n\n";
  t += "#define " + prefix + "_STATE_SIZE " + std::to_string(state) + "\n";
  // C has no zero-length arrays, so a one-tap filter still gets one unused word.
  t += "typedef struct {\n    int64_t w[" + std::to_string(std::max<std::size_t>(state, 1)) + "];\n} " +
       name + "_state_t;\n\n";
  t += "static const int64_t " + name + "_program[" +
       std::to_string(fir ? std::max<std::size_t>(p.taps.size(), 1) : 5 * p.sections.size()) + "] = {\n";
  if (fir) {
    for (const int64_t w : p.taps) t += "    " + std::to_string(w) + ",\n";
    if (p.taps.empty()) t += "    0,\n";
  } else {
    t += "    /* b0, b1, b2, a1, a2 of each stage: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 */\n";
    for (const auto& w : p.sections) {
      t += "    " + std::to_string(w[0]) + ", " + std::to_string(w[1]) + ", " + std::to_string(w[2]) + ", " +
           std::to_string(w[3]) + ", " + std::to_string(w[4]) + ",\n";
    }
  }
  t += "};\n\n";
  // The accumulator's sum, kept to its width.
  const int32_t width = a.accumulator_bits;
  t += "static inline int64_t " + name + "_sum(int64_t acc, int64_t term) {\n";
  if (width == 64 && a.accumulator_overflow == Overflow::Wrap) {
    t += "    return (int64_t)((uint64_t)acc + (uint64_t)term);\n";
  } else if (width == 64) {
    // At full width the limits are tested before adding, as signed overflow is undefined in C.
    t += "    if (term > 0 && acc > INT64_MAX - term) return INT64_MAX;\n"
         "    if (term < 0 && acc < INT64_MIN - term) return INT64_MIN;\n"
         "    return acc + term;\n";
  } else {
    const std::string top = power_of_two(width - 1);
    t += "    int64_t v = acc + term;\n";
    if (a.accumulator_overflow == Overflow::Saturate) {
      t += "    if (v >= " + top + ") v = " + top + " - 1;\n    if (v < -" + top + ") v = -" + top + ";\n";
    } else {
      // Shifting up and back drops the bits above the width and extends the sign: at 40 bits the
      // shift is 24, and 2^39 becomes -2^39.
      t += "    v = (int64_t)((uint64_t)v << " + std::to_string(64 - width) + ") >> " +
           std::to_string(64 - width) + ";\n";
    }
    t += "    return v;\n";
  }
  t += "}\n\n";
  // The accumulator as an output word.
  t += "static inline int64_t " + name + "_word(int64_t acc) {\n";
  t += "    int64_t y = acc >> " + std::to_string(fraction) + ";\n";
  // The shift alone rounds towards minus infinity; adding the highest dropped bit makes it
  // nearest. With 2 fraction bits, 6 (1.5) gives 1 + 1 = 2 and -6 (-1.5) gives -2 + 1 = -1.
  if (a.rounding == Rounding::Nearest) {
    t +=
        "    y += (acc >> " + std::to_string(fraction - 1) + ") & 1; /* half an LSB added, ties upwards */\n";
  }
  const std::string top = power_of_two(a.bits - 1);
  // Limited after rounding, which can itself step past the top: at 16 bits, 32767.5 rounds to
  // 32768 and is held at 32767.
  if (a.output_overflow == Overflow::Saturate) {
    t += "    if (y >= " + top + ") y = " + top + " - 1;\n    if (y < -" + top + ") y = -" + top + ";\n";
  } else {
    t += "    y = (int64_t)((uint64_t)y << " + std::to_string(64 - a.bits) + ") >> " +
         std::to_string(64 - a.bits) + ";\n";
  }
  t += "    return y;\n}\n\n";
  t += "static inline void " + name + "_filter(" + name + "_state_t *state, const " + word + " *in, " + word +
       " *out, size_t n) {\n";
  t += "    size_t i, k;\n    for (i = 0; i < n; ++i) {\n        int64_t v = in[i];\n";
  if (fir) {
    t += "        int64_t acc = " + name + "_sum(0, " + name + "_program[0] * v);\n";
    t += "        for (k = 1; k < " + std::to_string(p.taps.size()) + "; ++k) acc = " + name + "_sum(acc, " +
         name + "_program[k] * state->w[k - 1]);\n";
    if (state > 0) {
      // Runs from the oldest end so that no sample is overwritten before it is copied.
      t += "        for (k = " + std::to_string(state) + " - 1; k > 0; --k) state->w[k] = state->w[k - 1];\n";
      t += "        state->w[0] = v;\n";
    }
    t += "        v = " + name + "_word(acc);\n";
  } else {
    t += "        for (k = 0; k < " + std::to_string(p.sections.size()) + "; ++k) {\n";
    t += "            const int64_t *c = " + name + "_program + 5 * k;\n";
    if (a.structure == Structure::DirectFormI) {
      t += "            int64_t *s = state->w + 4 * k; /* x1, x2, y1, y2 */\n";
      t += "            int64_t acc = c[0] * v * " + ns + ";\n";
      t += "            acc = " + name + "_sum(acc, c[1] * s[0] * " + ns + ");\n";
      t += "            acc = " + name + "_sum(acc, c[2] * s[1] * " + ns + ");\n";
      t += "            acc = " + name + "_sum(acc, -(c[3] * s[2]) * " + ds + ");\n";
      t += "            acc = " + name + "_sum(acc, -(c[4] * s[3]) * " + ds + ");\n";
      // The feedback keeps the rounded, limited output word, which is also the next stage's input.
      t += "            s[1] = s[0];\n            s[0] = v;\n            s[3] = s[2];\n";
      t += "            s[2] = " + name + "_word(acc);\n            v = s[2];\n";
    } else {
      // y needs the old s[0], and the new s[0] needs the old s[1], so the order of the updates
      // matters. The carried sums keep the accumulator's fraction bits; only y is rounded.
      // Regrouping the _sum calls can change the result when they saturate.
      t += "            int64_t *s = state->w + 2 * k; /* the two sums carried over */\n";
      t +=
          "            const int64_t y = " + name + "_word(" + name + "_sum(c[0] * v * " + ns + ", s[0]));\n";
      t += "            s[0] = " + name + "_sum(" + name + "_sum(c[1] * v * " + ns + ", -(c[3] * y) * " + ds +
           "), s[1]);\n";
      t += "            s[1] = " + name + "_sum(c[2] * v * " + ns + ", -(c[4] * y) * " + ds + ");\n";
      t += "            v = y;\n";
    }
    t += "        }\n";
  }
  t += "        out[i] = (" + word + ")v;\n    }\n}\n";
  return t;
}

}  // namespace coefgen
