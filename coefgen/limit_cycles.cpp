#include "coefgen/limit_cycles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "coefgen/roundoff.hpp"

namespace coefgen {
namespace {

SectionCycles search_section(const Program& p, std::size_t k, const Biquad& section) {
  SectionCycles c;
  const RoundingError e = rounding_error(p.arithmetic.rounding, product_fraction(p.arithmetic));
  const PathNorms feedback = path_norms({section}, 0, 1, true);
  const double top = std::ldexp(1.0, p.arithmetic.bits - 1) - 1.0;
  if (!feedback.bounded) {
    c.exhaustive = false;
    return c;
  }
  // The bound in whole LSB (a cycle's words are integers).
  const double bound = std::floor(e.largest * feedback.l1 * (1.0 + 1e-9));
  c.bound = static_cast<int64_t>(std::min(bound, top));
  const int64_t side = 2 * c.bound + 1;
  if (bound >= top || side * side > kLimitCycleStates) {
    c.exhaustive = false;
    return c;
  }
  // The states (y1, y2), each marked with the walk that reached it first.
  const int64_t m = c.bound;
  std::vector<int32_t> walk(static_cast<std::size_t>(side * side), 0);
  auto index = [&](int64_t y1, int64_t y2) { return static_cast<std::size_t>((y1 + m) * side + (y2 + m)); };
  int32_t stamp = 0;
  for (int64_t s1 = -m; s1 <= m; ++s1) {
    for (int64_t s2 = -m; s2 <= m; ++s2) {
      if (walk[index(s1, s2)] != 0) continue;
      ++stamp;
      int64_t y1 = s1, y2 = s2;
      for (;;) {
        if (y1 == 0 && y2 == 0) break;  // at rest
        int32_t& mark = walk[index(y1, y2)];
        if (mark == stamp) {
          // A new cycle through (y1, y2): its period and amplitude.
          int64_t period = 0, amplitude = 0, a = y1, b = y2;
          do {
            const int64_t y = zero_input_step(p, k, a, b);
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
        const int64_t y = zero_input_step(p, k, y1, y2);
        if (std::abs(y) > m) break;  // beyond the bound: on no cycle
        y2 = y1;
        y1 = y;
      }
    }
  }
  return c;
}

}  // namespace

LimitCycles find_limit_cycles(const Program& program, const Coefficients& quantized) {
  LimitCycles r;
  if (program.arithmetic.structure == Structure::Fir) return r;
  for (std::size_t k = 0; k < program.sections.size(); ++k) {
    const SectionCycles c = search_section(program, k, quantized.sections[k]);
    r.proved = r.proved && c.exhaustive;
    r.found = r.found || c.amplitude > 0;
    r.sections.push_back(c);
  }
  return r;
}

}  // namespace coefgen
