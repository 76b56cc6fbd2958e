#include "remez/barycentric.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

namespace remez {

namespace {

int clamp_exponent(long e) { return static_cast<int>(std::clamp(e, -3000L, 3000L)); }

// |prod_{j != i} (x_i - x_j)| as mantissa * 2^exponent.
struct Scaled {
  double mantissa;
  long exponent;
};

// Four partial products renormalised every eight factors: each factor lies
// in (0, 2], above 1e-30 for distinct points of any reference, so no
// partial product leaves the range of double between renormalisations.
Scaled distance_product(const std::vector<double>& x, std::size_t i) {
  const std::size_t m = x.size();
  double prod[4] = {1, 1, 1, 1};
  long exponent = 0;
  std::size_t count = 0;
  for (std::size_t j = 0; j < m; ++j) {
    if (j == i) continue;
    prod[count % 4] *= std::fabs(x[i] - x[j]);
    if (++count % 32 == 0) {
      for (double& q : prod) {
        int e = 0;
        q = std::frexp(q, &e);
        exponent += e;
      }
    }
  }
  double total = 1.0;
  for (double q : prod) {
    int e = 0;
    total = std::frexp(total * q, &e);
    exponent += e;
  }
  return {total, exponent};
}

template <class Body>
void parallel_for(std::size_t count, int threads, Body body) {
  const std::size_t workers =
      std::max<std::size_t>(1, std::min<std::size_t>(static_cast<std::size_t>(threads), count / 256));
  if (workers <= 1) {
    for (std::size_t i = 0; i < count; ++i) body(i);
    return;
  }
  std::vector<std::thread> pool;
  for (std::size_t w = 0; w < workers; ++w) {
    pool.emplace_back([&, w] {
      for (std::size_t i = w; i < count; i += workers) body(i);
    });
  }
  for (auto& t : pool) t.join();
}

}  // namespace

LevelledPolynomial levelled_polynomial(const std::vector<double>& f, const std::vector<double>& desired,
                                       const std::vector<double>& weight, int threads) {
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
  double num = 0.0, den = 0.0;
  for (std::size_t i = 0; i < m; ++i) {
    const double sign = (i % 2 == 0) ? 1.0 : -1.0;
    num += sign * p.weights[i] * desired[i];
    den += p.weights[i] / weight[i];
  }
  p.delta = num / den;
  p.values.resize(m);
  for (std::size_t i = 0; i < m; ++i) {
    const double sign = (i % 2 == 0) ? 1.0 : -1.0;
    p.values[i] = desired[i] - sign * p.delta / weight[i];
  }
  p.scale_exponent = smallest;
  p.inner.resize(m - 1);
  for (std::size_t i = 0; i + 1 < m; ++i) {
    p.inner[i] = ((i % 2 == 0) ? 1.0 : -1.0) * p.weights[i] * (p.points[i] - p.points[m - 1]);
  }
  p.inner_values.resize(m - 1);
  for (std::size_t i = 0; i + 1 < m; ++i) p.inner_values[i] = p.inner[i] * p.values[i];
  return p;
}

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

double evaluate_first_form(const LevelledPolynomial& p, double x) {
  const std::size_t count = p.inner.size();
  Twofold sum{0.0, 0.0};
  double prod = 1.0;
  long exponent = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Twofold d = two_sum(x, -p.points[i]);
    if (d.hi == 0.0) return p.values[i];
    sum = add(sum, divide(two_product(p.inner[i], p.values[i]), d));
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
  // l(x) sum gamma'_i y_i / (x - x_i): four running sums so the divisions
  // overlap; l(x) as a mantissa and an exponent; beside it
  // l(x) sum |gamma'_i y_i / (x - x_i)|, which bounds the rounding error
  // (times about m eps).
  double sum[4] = {0, 0, 0, 0}, size[4] = {0, 0, 0, 0};
  double prod[4] = {1, 1, 1, 1};
  long exponent = 0;
  std::size_t i = 0;
  for (; i < count; ++i) {
    const double d = x - p.points[i];
    if (d == 0.0) return p.values[i];
    const double t = p.inner_values[i] / d;
    sum[i % 4] += t;
    size[i % 4] += std::fabs(t);
    prod[i % 4] *= d;
    if (i % 32 == 31) {
      for (double& q : prod) {
        int e = 0;
        q = std::frexp(q, &e);
        exponent += e;
      }
    }
  }
  const double total = (sum[0] + sum[1]) + (sum[2] + sum[3]);
  const double bound = (size[0] + size[1]) + (size[2] + size[3]);
  // l(x) and the sums lie far outside the range of double at large m
  // (l near 2^-m, the weights near 2^m): join the exponents first.
  int e_prod = 0, e_total = 0, e_bound = 0;
  const double m_prod = std::frexp((prod[0] * prod[1]) * (prod[2] * prod[3]), &e_prod);
  const double m_total = std::frexp(total, &e_total), m_bound = std::frexp(bound, &e_bound);
  const long base = exponent + e_prod - p.scale_exponent;
  const double error = std::ldexp(std::fabs(m_prod) * m_bound * static_cast<double>(count + 4) * 1.12e-16,
                                  clamp_exponent(base + e_bound));
  if (error > accept) return evaluate_first_form(p, x);
  return std::ldexp(m_prod * m_total, clamp_exponent(base + e_total));
}

}  // namespace remez
