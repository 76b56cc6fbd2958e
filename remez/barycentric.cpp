#include "remez/barycentric.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

#include "remez/parallel.hpp"

namespace remez {

namespace {

int clamp_exponent(long e) { return static_cast<int>(std::clamp(e, -3000L, 3000L)); }

// |prod_{j != i} (x_i - x_j)| as mantissa * 2^exponent.
struct Scaled {
  double mantissa;
  long exponent;
};

// Four lanes of doubles: GCC and Clang turn each operation into vector
// instructions (two halves on SSE2); every lane rounds as scalar code
// would, and the lanes are summed in one fixed order.
using Lanes = double __attribute__((vector_size(32)));

// (By reference: a 32-byte vector passed by value changes the ABI
// without AVX.)
void load(Lanes& v, const double* p) { __builtin_memcpy(&v, p, sizeof v); }

// Each lane's product renormalised to [0.5, 1) with its exponent moved out.
void renormalise(Lanes& prod, long& exponent) {
  for (int k = 0; k < 4; ++k) {
    int e = 0;
    prod[k] = std::frexp(prod[k], &e);
    exponent += e;
  }
}

// prod *= |x0 - x[j]| for j in [from, to), renormalised every 32 factors:
// each factor lies in (0, 2], above 1e-30 for distinct points of any
// reference, so no lane leaves the range of double in between.
void multiply_distances(double x0, const double* x, std::size_t from, std::size_t to, Lanes& prod,
                        long& exponent) {
  const Lanes centre = {x0, x0, x0, x0};
  std::size_t j = from, block = 0;
  for (; j + 4 <= to; j += 4) {
    Lanes d;
    load(d, x + j);
    d = centre - d;
    prod *= d < 0 ? -d : d;
    if (++block % 8 == 0) renormalise(prod, exponent);
  }
  for (; j < to; ++j) prod[0] *= std::fabs(x0 - x[j]);
  renormalise(prod, exponent);
}

Scaled distance_product(const std::vector<double>& x, std::size_t i) {
  Lanes prod = {1, 1, 1, 1};
  long exponent = 0;
  multiply_distances(x[i], x.data(), 0, i, prod, exponent);
  multiply_distances(x[i], x.data(), i + 1, x.size(), prod, exponent);
  int e = 0;
  const double total = std::frexp((prod[0] * prod[1]) * (prod[2] * prod[3]), &e);
  return {total, exponent + e};
}

}  // namespace

namespace {

// Double-double arithmetic without fused multiply-add: Knuth's TwoSum,
// Dekker's split and product.
struct Twofold {
  double hi, lo;
};

Twofold two_sum(double a, double b) {
  const double s = a + b, bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

Twofold two_product(double a, double b) {
  const double p = a * b;
  const double ca = 134217729.0 * a, cb = 134217729.0 * b;
  const double ah = ca - (ca - a), al = a - ah, bh = cb - (cb - b), bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

Twofold add(Twofold a, Twofold b) {
  const Twofold s = two_sum(a.hi, b.hi);
  const double lo = s.lo + a.lo + b.lo;
  return two_sum(s.hi, lo);
}

Twofold divide(Twofold a, Twofold b) {
  const double q1 = a.hi / b.hi;
  const Twofold qb = two_product(q1, b.hi);
  const double r = ((a.hi - qb.hi) - qb.lo + a.lo) - q1 * b.lo;
  return two_sum(q1, r / b.hi);
}

}  // namespace

LevelledPolynomial levelled_polynomial(const std::vector<double>& f, const std::vector<double>& desired,
                                       const std::vector<double>& weight, std::size_t drop, int threads) {
  const std::size_t m = f.size();
  LevelledPolynomial p;
  p.points.resize(m);
  for (std::size_t i = 0; i < m; ++i) p.points[i] = std::cos(2.0 * std::numbers::pi * f[i]);
  std::vector<Scaled> products(m);
  parallel_for(m, threads, [&](std::size_t i) { products[i] = distance_product(p.points, i); });
  long smallest = products[0].exponent;
  for (const Scaled& s : products) smallest = std::min(smallest, s.exponent);
  // |gamma_i| = 2^-e_i / mantissa_i, times 2^smallest: at most 2.
  p.weights.resize(m);
  for (std::size_t i = 0; i < m; ++i) {
    const long shift = smallest - products[i].exponent;
    p.weights[i] = std::ldexp(1.0 / products[i].mantissa, static_cast<int>(std::max(shift, -2000L)));
  }
  // The numerator cancels down to delta times the denominator: it is
  // summed in double-double, so the alternating pattern its rounding would
  // leave in the y_i (which the interpolant amplifies by the Lebesgue
  // function at the node left out) stays far below delta.
  Twofold num{0.0, 0.0};
  double den = 0.0;
  for (std::size_t i = 0; i < m; ++i) {
    const double sign = (i % 2 == 0) ? 1.0 : -1.0;
    num = add(num, two_product(sign * p.weights[i], desired[i]));
    den += p.weights[i] / weight[i];
  }
  p.delta = (num.hi + num.lo) / den;
  p.values.resize(m);
  for (std::size_t i = 0; i < m; ++i) {
    const double sign = (i % 2 == 0) ? 1.0 : -1.0;
    p.values[i] = desired[i] - sign * p.delta / weight[i];
  }
  p.scale_exponent = smallest;
  for (std::size_t i = 0; i < m; ++i) {
    if (i == drop) continue;
    p.nodes.push_back(p.points[i]);
    p.node_values.push_back(p.values[i]);
    p.inner.push_back(((i % 2 == 0) ? 1.0 : -1.0) * p.weights[i] * (p.points[i] - p.points[drop]));
    p.inner_values.push_back(p.inner.back() * p.values[i]);
  }
  return p;
}

double evaluate_first_form(const LevelledPolynomial& p, double x) {
  const std::size_t count = p.inner.size();
  Twofold sum{0.0, 0.0};
  double prod = 1.0;
  long exponent = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Twofold d = two_sum(x, -p.nodes[i]);
    if (d.hi == 0.0) return p.node_values[i];
    sum = add(sum, divide(two_product(p.inner[i], p.node_values[i]), d));
    prod *= d.hi + d.lo;
    if (i % 8 == 7) {
      int e = 0;
      prod = std::frexp(prod, &e);
      exponent += e;
    }
  }
  // gamma' = inner * 2^-scale_exponent.
  int e_prod = 0, e_sum = 0;
  const double m_prod = std::frexp(prod, &e_prod), m_sum = std::frexp(sum.hi + sum.lo, &e_sum);
  return std::ldexp(m_prod * m_sum, clamp_exponent(exponent + e_prod + e_sum - p.scale_exponent));
}

double evaluate(const LevelledPolynomial& p, double x, double accept) {
  const std::size_t count = p.inner.size();
  // A node: y there (the points descend).
  const auto node =
      std::lower_bound(p.nodes.begin(), p.nodes.end(), x, [](double a, double b) { return a > b; });
  if (node != p.nodes.end() && *node == x)
    return p.node_values[static_cast<std::size_t>(node - p.nodes.begin())];
  // l(x) sum gamma'_i y_i / (x - x_i) in four lanes, l(x) as a mantissa and
  // an exponent; beside it l(x) sum |gamma'_i y_i / (x - x_i)|, which
  // bounds the rounding error.
  const Lanes at = {x, x, x, x};
  Lanes sum = {0, 0, 0, 0}, size = {0, 0, 0, 0}, prod = {1, 1, 1, 1};
  long exponent = 0;
  std::size_t i = 0, block = 0;
  for (; i + 4 <= count; i += 4) {
    Lanes d, t;
    load(d, p.nodes.data() + i);
    load(t, p.inner_values.data() + i);
    d = at - d;
    t /= d;
    sum += t;
    size += t < 0 ? -t : t;
    prod *= d;
    if (++block % 8 == 0) renormalise(prod, exponent);
  }
  for (; i < count; ++i) {
    const double d = x - p.nodes[i];
    const double t = p.inner_values[i] / d;
    sum[0] += t;
    size[0] += std::fabs(t);
    prod[0] *= d;
  }
  const double total = (sum[0] + sum[1]) + (sum[2] + sum[3]);
  const double bound = (size[0] + size[1]) + (size[2] + size[3]);
  // l(x) and the sums lie far outside the range of double at large m
  // (l near 2^-m, the weights near 2^m): join the exponents first.
  renormalise(prod, exponent);
  int e_prod = 0, e_total = 0, e_bound = 0;
  const double m_prod = std::frexp((prod[0] * prod[1]) * (prod[2] * prod[3]), &e_prod);
  const double m_total = std::frexp(total, &e_total), m_bound = std::frexp(bound, &e_bound);
  const long base = exponent + e_prod - p.scale_exponent;
  // The rounding errors of the terms add up like a random walk: about
  // sqrt(m) eps of the size sum (the worst case, m eps, is never met).
  const double error =
      std::ldexp(std::fabs(m_prod) * m_bound * 4.0 * std::sqrt(static_cast<double>(count)) * 1.12e-16,
                 clamp_exponent(base + e_bound));
  if (error > accept) return evaluate_first_form(p, x);
  return std::ldexp(m_prod * m_total, clamp_exponent(base + e_total));
}

}  // namespace remez
