/*
 * Divides each section by its a0, then works on the cascade in two ways: in frequency, as a
 * product of section responses, and in time, by running the difference equation from zero state.
 * The prefix functions take a count and clip it to the sections present, so a count of 0 gives the
 * empty cascade: gain 1, an unchanged impulse, no poles.
 */
#include "coefgen/cascade.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "coefgen/pipeline.hpp"
#include "dsp/poles.hpp"
#include "dsp/quadratic.hpp"
#include "dsp/response.hpp"

namespace coefgen {

Coefficients from_filter(const filter_file::Filter& filter) {
  Coefficients c;
  c.iir = filter.kind == filter_file::FilterFileKind::Sections;
  c.taps = filter.taps;
  for (const filter_file::Section& s : filter.sections) {
    const double a0 = s[3];  // never 0: the reader refuses such a row
    // The row 2 4 2 2 -1 0.5 becomes b = {1, 2, 1}, a = {-0.5, 0.25}; the leading 1 of the
    // denominator is no longer stored.
    c.sections.push_back(Biquad{{s[0] / a0, s[1] / a0, s[2] / a0}, {s[4] / a0, s[5] / a0}});
  }
  return c;
}

std::complex<double> section_response(const Biquad& s, std::complex<double> w) {
  // Horner's form in w = z^-1; at omega = 0, w is 1 and both polynomials reduce to the sums of
  // their coefficients.
  const std::complex<double> num = s.b[0] + w * (s.b[1] + w * s.b[2]);
  const std::complex<double> den = 1.0 + w * (s.a[0] + w * s.a[1]);
  // A pole exactly on the circle at this frequency: the largest finite
  // gain stands for it, so no infinity reaches a report.
  return den == 0.0 ? num * 1e300 : num / den;
}

std::complex<double> cascade_response(const std::vector<Biquad>& sections, std::size_t count, double omega) {
  const dsp::UnitPoint w = dsp::unit_point(omega);
  std::complex<double> h = 1.0;
  for (std::size_t k = 0; k < count && k < sections.size(); ++k) {
    const Biquad& s = sections[k];
    const std::array<double, 3> a = {1.0, s.a[0], s.a[1]};
    const std::complex<double> num = dsp::polynomial_at(s.b, w);
    const std::complex<double> den = dsp::polynomial_at(a, w);
    // A pole exactly on the circle at this frequency: the largest finite
    // gain stands for it, so no infinity reaches a report.
    h *= den == 0.0 ? num * 1e300 : num / den;
  }
  return h;
}

std::complex<double> response(const Coefficients& c, double omega) {
  if (c.iir) return cascade_response(c.sections, c.sections.size(), omega);
  return dsp::fir_response(c.taps, omega);
}

double filter_in_place(const Biquad& s, std::vector<double>& x) {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0, energy = 0;
  for (double& v : x) {
    const double y = s.b[0] * v + s.b[1] * x1 + s.b[2] * x2 - s.a[0] * y1 - s.a[1] * y2;
    // The older sample moves first, and v is saved in x1 before y overwrites it. With b = {1, 0,
    // 0}, a = {-0.5, 0}, the input 1 0 0 becomes 1 0.5 0.25, energy 1.3125.
    x2 = x1;
    x1 = v;
    y2 = y1;
    y1 = y;
    v = y;
    energy += y * y;
  }
  return energy;
}

void filter_cascade_in_place(const std::vector<Biquad>& sections, std::vector<double>& x) {
  struct State {
    const Biquad* s;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  std::vector<State> states;
  // Each state points into the caller's vector, which must stay unchanged until the run ends.
  for (const Biquad& s : sections) states.push_back(State{&s});
  run_pipelined(x, states, [](State& st, double v) {
    const Biquad& s = *st.s;
    // The sum of filter_in_place, in its order.
    const double y = s.b[0] * v + s.b[1] * st.x1 + s.b[2] * st.x2 - s.a[0] * st.y1 - s.a[1] * st.y2;
    st.x2 = st.x1;
    st.x1 = v;
    st.y2 = st.y1;
    st.y1 = y;
    return y;
  });
}

std::vector<double> impulse_response(const std::vector<Biquad>& sections, std::size_t count,
                                     std::size_t length) {
  std::vector<double> x(length, 0.0);
  if (length > 0) x[0] = 1.0;
  // Each section is causal, so cutting the signal at length alters none of the samples kept.
  for (std::size_t k = 0; k < count && k < sections.size(); ++k) filter_in_place(sections[k], x);
  return x;
}

double largest_pole_modulus(const Coefficients& c) {
  double largest = 0.0;
  for (const Biquad& s : c.sections) {
    largest = std::max(largest, dsp::largest_pole_modulus({s.b, {1.0, s.a[0], s.a[1]}}));
  }
  return largest;
}

std::vector<double> pole_angles(const std::vector<Biquad>& sections, std::size_t count) {
  std::vector<double> angles;
  for (std::size_t k = 0; k < count && k < sections.size(); ++k) {
    for (const std::complex<double>& p : dsp::quadratic_roots(1.0, sections[k].a[0], sections[k].a[1])) {
      // Conjugate poles fold onto one angle, which is kept twice: a = {0, 0.25} has poles at
      // +-0.5i and gives pi/2 for both.
      angles.push_back(std::fabs(std::arg(p)));
    }
  }
  return angles;
}

}  // namespace coefgen
