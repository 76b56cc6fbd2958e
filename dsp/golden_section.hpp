// The maximum of a function over an interval by golden-section search.
#pragma once

#include <cmath>

namespace dsp {

// The bracket a search ends with: a < x1 < x2 < b, f1 = f(x1), f2 = f(x2).
struct GoldenBracket {
  double a = 0.0, b = 0.0;
  double x1 = 0.0, f1 = 0.0, x2 = 0.0, f2 = 0.0;
  // The better of the two inner points.
  double best_x() const { return f1 > f2 ? x1 : x2; }
  double best_f() const { return f1 > f2 ? f1 : f2; }
};

// Golden-section search for the largest value of f over [a, b], for f
// unimodal there: each step keeps the side of the better inner point and
// shrinks the bracket by (sqrt 5 - 1)/2 = 0.618..., with one evaluation of
// f. It takes at most `most_steps` steps and stops before one when
// done(a, b) holds; 60 steps narrow the bracket to 3e-13 of its width,
// 70 to the rounding of a double. A tie keeps the right-hand side [x1, b].
// For a function with several maxima it finds one of them; the ends are
// never evaluated (callers that want them compare f there).
template <typename F, typename Done>
GoldenBracket golden_section_max(F f, double a, double b, int most_steps, Done done) {
  const double r = (std::sqrt(5.0) - 1.0) / 2.0;
  GoldenBracket g{a, b, b - r * (b - a), 0.0, a + r * (b - a), 0.0};
  g.f1 = f(g.x1), g.f2 = f(g.x2);
  for (int i = 0; i < most_steps && !done(g.a, g.b); ++i) {
    if (g.f1 > g.f2) {
      g.b = g.x2, g.x2 = g.x1, g.f2 = g.f1, g.x1 = g.b - r * (g.b - g.a), g.f1 = f(g.x1);
    } else {
      g.a = g.x1, g.x1 = g.x2, g.f1 = g.f2, g.x2 = g.a + r * (g.b - g.a), g.f2 = f(g.x2);
    }
  }
  return g;
}

// The same for a fixed number of steps.
template <typename F>
GoldenBracket golden_section_max(F f, double a, double b, int steps) {
  return golden_section_max(f, a, b, steps, [](double, double) { return false; });
}

}  // namespace dsp
