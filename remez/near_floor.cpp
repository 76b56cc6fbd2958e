#include "remez/near_floor.hpp"

#include <algorithm>
#include <cmath>

#include "remez/parallel.hpp"

namespace remez {

namespace {

using dsp::dd_product;
using dsp::dd_sum;

DoubleDouble dd(double v) { return {v, 0.0}; }
DoubleDouble negated(DoubleDouble a) { return {-a.hi, -a.lo}; }

// a / b: the quotient of the leading parts, corrected once by the exact
// remainder a - q b.
DoubleDouble dd_quotient(DoubleDouble a, DoubleDouble b) {
  const double q1 = a.hi / b.hi;
  const DoubleDouble r = dd_sum(a, negated(dd_product(dd(q1), b)));
  const double q2 = r.hi / b.hi;
  const auto [h, l] = dsp::fast_two_sum(q1, q2);
  return {h, l};
}

DoubleDouble scaled(DoubleDouble a, int exponent) {
  return {std::ldexp(a.hi, exponent), std::ldexp(a.lo, exponent)};
}

// a with its binary exponent moved into `exponent` (hi in [0.5, 1)).
void renormalise(DoubleDouble& a, long& exponent) {
  int e = 0;
  a.hi = std::frexp(a.hi, &e);
  a.lo = std::ldexp(a.lo, -e);
  exponent += e;
}

int clamp_exponent(long e) { return static_cast<int>(std::clamp(e, -3000L, 3000L)); }

// |prod_{j != i} (x_i - x_j)| as a double-double mantissa and an exponent;
// each difference exact (two_sum of the doubles).
DoubleDouble distance_product(const std::vector<double>& x, std::size_t i, long& exponent) {
  DoubleDouble prod = dd(1.0);
  exponent = 0;
  for (std::size_t j = 0; j < x.size(); ++j) {
    if (j == i) continue;
    auto [d, e] = dsp::two_sum(x[i], -x[j]);
    if (d < 0.0) d = -d, e = -e;
    prod = dd_product(prod, {d, e});
    if (j % 16 == 15) renormalise(prod, exponent);
  }
  renormalise(prod, exponent);
  return prod;
}

// pi to about 2^-106.
constexpr DoubleDouble pi_dd = {3.141592653589793116, 1.2246467991473532e-16};

// sin and cos of a in [0, pi/4] by their Taylor series: the 14th terms
// are below 2^-106 of the sums.
DoubleDouble sine(DoubleDouble a) {
  const DoubleDouble a2 = dd_product(a, a);
  DoubleDouble term = a, sum = a;
  for (int k = 1; k <= 14; ++k) {
    term = negated(dd_quotient(dd_product(term, a2), dd(static_cast<double>((2 * k) * (2 * k + 1)))));
    sum = dd_sum(sum, term);
  }
  return sum;
}

DoubleDouble cosine(DoubleDouble a) {
  const DoubleDouble a2 = dd_product(a, a);
  DoubleDouble term = dd(1.0), sum = dd(1.0);
  for (int k = 1; k <= 14; ++k) {
    term = negated(dd_quotient(dd_product(term, a2), dd(static_cast<double>((2 * k - 1) * (2 * k)))));
    sum = dd_sum(sum, term);
  }
  return sum;
}

}  // namespace

std::vector<DoubleDouble> chebyshev_cosines(std::size_t n) {
  std::vector<DoubleDouble> table(2 * n);
  const double two_n = 2.0 * static_cast<double>(n);
  for (std::size_t t = 0; t < 2 * n; ++t) {
    // The integer angle t pi / n reduced exactly: t' = min(t, 2n - t) in
    // [0, n], then its reflection about pi / 2 (a sign), then about pi / 4
    // (sin for cos): the series' argument u pi / 2n stays within pi / 4.
    std::size_t r = std::min(t, 2 * n - t);
    double sign = 1.0;
    if (2 * r > n) {
      r = n - r;
      sign = -1.0;
    }
    const bool use_sine = 4 * r > n;
    const std::size_t u = use_sine ? n - 2 * r : 2 * r;
    const DoubleDouble angle = dd_quotient(dd_product(pi_dd, dd(static_cast<double>(u))), dd(two_n));
    DoubleDouble value = use_sine ? sine(angle) : cosine(angle);
    if (sign < 0.0) value = negated(value);
    table[t] = value;
  }
  return table;
}

NearFloorLevelled near_floor_levelled(const std::vector<double>& f, const std::vector<double>& desired,
                                      const std::vector<double>& weight, std::size_t drop, int threads) {
  const std::size_t m = f.size();
  std::vector<double> x(m);
  for (std::size_t i = 0; i < m; ++i) x[i] = std::cos(2.0 * 3.141592653589793238462643383279502884 * f[i]);
  std::vector<DoubleDouble> mantissa(m);
  std::vector<long> exponent(m);
  parallel_for(m, threads, [&](std::size_t i) { mantissa[i] = distance_product(x, i, exponent[i]); });
  const long smallest = *std::min_element(exponent.begin(), exponent.end());
  // |gamma_i| 2^smallest = 2^(smallest - e_i) / mantissa_i, at most 2.
  std::vector<DoubleDouble> w(m);
  for (std::size_t i = 0; i < m; ++i)
    w[i] =
        scaled(dd_quotient(dd(1.0), mantissa[i]), static_cast<int>(std::max(smallest - exponent[i], -2000L)));
  DoubleDouble num{}, den{};
  for (std::size_t i = 0; i < m; ++i) {
    const DoubleDouble signed_w = (i % 2 == 0) ? w[i] : negated(w[i]);
    num = dd_sum(num, dd_product(signed_w, dd(desired[i])));
    den = dd_sum(den, dd_quotient(w[i], dd(weight[i])));
  }
  NearFloorLevelled p;
  p.delta = dd_quotient(num, den);
  p.scale_exponent = smallest;
  for (std::size_t i = 0; i < m; ++i) {
    const DoubleDouble step = dd_quotient(p.delta, dd(weight[i]));
    const DoubleDouble y = dd_sum(dd(desired[i]), (i % 2 == 0) ? negated(step) : step);
    if (i == drop) continue;
    const auto [d, e] = dsp::two_sum(x[i], -x[drop]);
    DoubleDouble inner = dd_product(w[i], {d, e});
    if (i % 2 != 0) inner = negated(inner);
    p.nodes.push_back(x[i]);
    p.node_values.push_back(y);
    p.inner_values.push_back(dd_product(inner, y));
  }
  return p;
}

namespace {

// l(x) sum gamma'_i y_i / (x - x_i), l(x) = prod (x - x_i), at x in
// double-double; y_i exactly at a node.
DoubleDouble value_at(const NearFloorLevelled& p, DoubleDouble x) {
  DoubleDouble sum{}, prod = dd(1.0);
  long exponent = 0;
  for (std::size_t i = 0; i < p.nodes.size(); ++i) {
    const DoubleDouble d = dd_sum(x, dd(-p.nodes[i]));
    if (d.hi == 0.0) return p.node_values[i];
    sum = dd_sum(sum, dd_quotient(p.inner_values[i], d));
    prod = dd_product(prod, d);
    if (i % 16 == 15) renormalise(prod, exponent);
  }
  renormalise(prod, exponent);
  long e_sum = 0;
  renormalise(sum, e_sum);
  return scaled(dd_product(prod, sum), clamp_exponent(exponent + e_sum - p.scale_exponent));
}

}  // namespace

std::vector<double> near_floor_coefficients(const NearFloorLevelled& p,
                                            const std::vector<DoubleDouble>& cosines, int threads) {
  const std::size_t n = cosines.size() / 2;
  if (n == 0) return {p.node_values[0].hi + p.node_values[0].lo};
  std::vector<DoubleDouble> v(n + 1);
  parallel_for(n + 1, threads, [&](std::size_t k) { v[k] = value_at(p, cosines[k]); });
  // c_j = (v_0 + (-1)^j v_n + 2 sum_{k=1}^{n-1} v_k cos(pi j k / n)) / n,
  // halved at j = 0 and j = n.
  std::vector<double> c(n + 1);
  parallel_for(n + 1, threads, [&](std::size_t j) {
    DoubleDouble sum{};
    for (std::size_t k = 1, t = j; k < n; ++k) {
      sum = dd_sum(sum, dd_product(v[k], cosines[t]));
      t += j;
      if (t >= 2 * n) t -= 2 * n;
    }
    sum = dd_sum(dd_sum(sum, sum), v[0]);
    sum = dd_sum(sum, j % 2 == 0 ? v[n] : negated(v[n]));
    const DoubleDouble cj =
        dd_quotient(dd_product(sum, dd(j == 0 || j == n ? 0.5 : 1.0)), dd(static_cast<double>(n)));
    c[j] = cj.hi + cj.lo;
  });
  return c;
}

namespace {

// t b1 - b2 + c for a double t and c: one exact product and two exact
// sums, their errors gathered in the low part.
DoubleDouble clenshaw_step(double t, DoubleDouble b1, DoubleDouble b2, double c) {
  auto [p, e] = dsp::two_product(b1.hi, t);
  e += b1.lo * t;
  auto [s1, e1] = dsp::two_sum(p, -b2.hi);
  e1 += e - b2.lo;
  auto [s2, e2] = dsp::two_sum(s1, c);
  const auto [h, l] = dsp::fast_two_sum(s2, e2 + e1);
  return {h, l};
}

}  // namespace

DoubleDouble cosine_sum(const std::vector<double>& c, double x) {
  // b_j = c_j + 2x b_{j+1} - b_{j+2}; the sum is c_0 + x b_1 - b_2.
  const double two_x = x + x;
  DoubleDouble b1{}, b2{};
  for (std::size_t j = c.size(); j-- > 1;) {
    const DoubleDouble b0 = clenshaw_step(two_x, b1, b2, c[j]);
    b2 = b1;
    b1 = b0;
  }
  return clenshaw_step(x, b1, b2, c[0]);
}

}  // namespace remez
