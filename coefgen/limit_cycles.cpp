#include "coefgen/limit_cycles.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "coefgen/parallel.hpp"
#include "coefgen/roundoff.hpp"

namespace coefgen {
namespace {

__extension__ typedef __int128 Wide;

// The zero-input step of one section for outputs within a bound below
// full scale: no sum can clip in an accumulator wider than two words and
// the alignment, so Q(-a1 y1 - a2 y2) is the rounded exact sum, then kept
// to the word as the engine keeps it.
class Step {
 public:
  Step(const Program& p, std::size_t k, int64_t largest)
      : a1_(p.sections[k][3]),
        a2_(p.sections[k][4]),
        shift_(product_fraction(p.arithmetic) - p.arithmetic.denominator_fraction),
        fraction_(product_fraction(p.arithmetic)),
        nearest_(p.arithmetic.rounding == Rounding::Nearest),
        saturate_(p.arithmetic.output_overflow == Overflow::Saturate),
        top_(int64_t{1} << (p.arithmetic.bits - 1)),
        bits_(p.arithmetic.bits) {
    // The sums in 64 bits when they fit there for outputs up to `largest`.
    const double reach = (std::fabs(static_cast<double>(a1_)) + std::fabs(static_cast<double>(a2_)) + 1.0) *
                         static_cast<double>(largest + 1) * std::ldexp(1.0, shift_);
    narrow_ = fraction_ > 0 && fraction_ < 62 && reach < std::ldexp(1.0, 61);
  }

  int64_t operator()(int64_t y1, int64_t y2) const {
    if (narrow_) {
      int64_t v = -(a1_ * y1 + a2_ * y2) * (int64_t{1} << shift_);
      if (nearest_) v += int64_t{1} << (fraction_ - 1);
      v >>= fraction_;
      if (v >= -top_ && v < top_) return v;
    }
    Wide acc = -(Wide{a1_ * y1} + Wide{a2_ * y2}) * (Wide{1} << shift_);
    if (fraction_ > 0) {
      if (nearest_) acc += Wide{1} << (fraction_ - 1);
      acc >>= fraction_;
    } else if (fraction_ < 0) {
      acc *= Wide{1} << -fraction_;
    }
    if (acc >= -top_ && acc < top_) return static_cast<int64_t>(acc);
    if (saturate_) return acc < 0 ? -top_ : top_ - 1;
    const Wide low = acc & ((Wide{1} << bits_) - 1);
    return static_cast<int64_t>(low >= top_ ? low - (Wide{1} << bits_) : low);
  }

 private:
  int64_t a1_, a2_;
  int32_t shift_, fraction_;
  bool nearest_, saturate_;
  int64_t top_;
  int32_t bits_;
  bool narrow_ = false;
};

SectionCycles search_section(const Program& p, std::size_t k, const PathNorms& feedback) {
  SectionCycles c;
  const RoundingError e = rounding_error(p.arithmetic.rounding, product_fraction(p.arithmetic));
  const double top = std::ldexp(1.0, p.arithmetic.bits - 1) - 1.0;
  if (!feedback.bounded) {
    c.exhaustive = false;
    return c;
  }
  // The bound in whole LSB (a cycle's words are integers).
  const double bound = std::floor(e.largest * feedback.l1 * (1.0 + 1e-9));
  c.bound = static_cast<int64_t>(std::min(bound, top));
  if (bound >= top) {
    c.exhaustive = false;
    return c;
  }
  // The states (y1, y2) of a box within the bound, each marked with the
  // walk that reached it first: the whole bound when its states are few
  // enough, else the largest box that is (the walks then go on outside it,
  // unmarked, for a limited number of steps, and prove nothing).
  const int64_t bound_lsb = c.bound;
  int64_t m = bound_lsb;
  while ((2 * m + 1) * (2 * m + 1) > kLimitCycleStates) m /= 2;
  c.exhaustive = m == bound_lsb;
  const int64_t side = 2 * m + 1;
  constexpr int32_t kStepsOutside = 4096;
  const Step step(p, k, bound_lsb);
  std::vector<int32_t> walk(static_cast<std::size_t>(side * side), 0);
  auto index = [&](int64_t y1, int64_t y2) { return static_cast<std::size_t>((y1 + m) * side + (y2 + m)); };
  int32_t stamp = 0;
  for (int64_t s1 = -m; s1 <= m; ++s1) {
    for (int64_t s2 = -m; s2 <= m; ++s2) {
      if (walk[index(s1, s2)] != 0) continue;
      ++stamp;
      int64_t y1 = s1, y2 = s2;
      for (int32_t outside = 0; outside < kStepsOutside;) {
        if (y1 == 0 && y2 == 0) break;  // at rest
        if (std::abs(y1) > m || std::abs(y2) > m) {
          ++outside;
          const int64_t y = step(y1, y2);
          if (std::abs(y) > bound_lsb) break;
          y2 = y1;
          y1 = y;
          continue;
        }
        int32_t& mark = walk[index(y1, y2)];
        if (mark == stamp) {
          // A new cycle through (y1, y2): its period and amplitude.
          int64_t period = 0, amplitude = 0, a = y1, b = y2;
          do {
            const int64_t y = step(a, b);
            b = a;
            a = y;
            amplitude = std::max(amplitude, std::abs(a));
            ++period;
          } while (a != y1 || b != y2);
          if (amplitude > c.amplitude) {
            c.amplitude = amplitude;
            c.period = period;
          }
          break;
        }
        if (mark != 0) break;  // a walk already followed from here
        mark = stamp;
        const int64_t y = step(y1, y2);
        if (std::abs(y) > bound_lsb) break;  // beyond the bound: on no cycle
        y2 = y1;
        y1 = y;
      }
    }
  }
  return c;
}

}  // namespace

LimitCycles find_limit_cycles(const Program& program, const Coefficients& quantized, bool stop_at_first) {
  LimitCycles r;
  if (program.arithmetic.structure == Structure::Fir) return r;
  const std::vector<PathNorms> feedback = feedback_norms(quantized.sections);
  // The sections are searched on a few threads, in order; with
  // `stop_at_first` none after a section known to cycle is begun.
  const std::size_t count = program.sections.size();
  std::vector<SectionCycles> found(count);
  std::atomic<std::size_t> first_cycle{count};
  run_parallel(count, [&](std::size_t k) {
    if (stop_at_first && k > first_cycle.load()) return;
    found[k] = search_section(program, k, feedback[k]);
    if (found[k].amplitude == 0) return;
    for (std::size_t seen = first_cycle.load(); k < seen && !first_cycle.compare_exchange_weak(seen, k);) {
    }
  });
  const std::size_t last = stop_at_first ? std::min(first_cycle.load() + 1, count) : count;
  for (std::size_t k = 0; k < last; ++k) {
    r.proved = r.proved && found[k].exhaustive;
    r.found = r.found || found[k].amplitude > 0;
    r.sections.push_back(found[k]);
  }
  return r;
}

}  // namespace coefgen
