#include "remez/barycentric.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

namespace remez {

Abscissa abscissa(double f) {
  const double s = std::sin(std::numbers::pi * f), c = std::cos(std::numbers::pi * f);
  return {std::cos(2.0 * std::numbers::pi * f), 2.0 * s * s, 2.0 * c * c};
}

namespace {

// The first index in [0, m) whose x_j <= -x (x_j descending): before it
// x + x_j > 0 and differences are taken on 1 - x, from it on 1 + x.
std::size_t split_at(const std::vector<Abscissa>& pts, double x) {
  auto it = std::partition_point(pts.begin(), pts.end(), [x](const Abscissa& a) { return a.x > -x; });
  return static_cast<std::size_t>(it - pts.begin());
}

// log2 |prod_{j != i} (x_i - x_j)| as mantissa * 2^exponent.
struct Scaled {
  double mantissa;
  long exponent;
};

Scaled distance_product(const std::vector<Abscissa>& pts, std::size_t i) {
  const std::size_t m = pts.size();
  const Abscissa& a = pts[i];
  const std::size_t split = split_at(pts, a.x);
  double prod = 1.0;
  long exponent = 0;
  int count = 0;
  auto factor = [&](double d) {
    prod *= d;
    if (++count == 8) {
      int e = 0;
      prod = std::frexp(prod, &e);
      exponent += e;
      count = 0;
    }
  };
  for (std::size_t j = 0; j < m; ++j) {
    if (j == i) continue;
    const double d =
        j < split ? std::fabs(pts[j].one_minus - a.one_minus) : std::fabs(a.one_plus - pts[j].one_plus);
    factor(d);
  }
  int e = 0;
  prod = std::frexp(prod, &e);
  return {prod, exponent + e};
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
  for (std::size_t i = 0; i < m; ++i) p.points[i] = abscissa(f[i]);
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
  const Abscissa& last = p.points[m - 1];
  for (std::size_t i = 0; i + 1 < m; ++i) {
    const Abscissa& a = p.points[i];
    const double d = a.x + last.x > 0.0 ? last.one_minus - a.one_minus : a.one_plus - last.one_plus;
    p.inner[i] = ((i % 2 == 0) ? 1.0 : -1.0) * p.weights[i] * d;
  }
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
    const Twofold d = two_sum(x, -p.points[i].x);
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
  return std::ldexp(prod * (sum.hi + sum.lo),
                    static_cast<int>(std::clamp(exponent - p.scale_exponent, -3000L, 3000L)));
}

double evaluate(const LevelledPolynomial& p, const Abscissa& at) {
  const std::size_t m = p.inner.size();
  const std::size_t split = split_at(p.points, at.x);
  // gamma_i / (x - x_i) with sign(gamma_i) = (-1)^i; x - x_i is
  // (1 - x_i) - (1 - x) before the split, (1 + x) - (1 + x_i) after it.
  // Four running sums, so the divisions overlap.
  double num[4] = {0, 0, 0, 0}, den[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < m; ++i) {
    const double d = i < split ? p.points[i].one_minus - at.one_minus : at.one_plus - p.points[i].one_plus;
    if (d == 0.0) return p.values[i];
    const double t = p.inner[i] / d;
    num[i % 4] += t * p.values[i];
    den[i % 4] += t;
  }
  return ((num[0] + num[1]) + (num[2] + num[3])) / ((den[0] + den[1]) + (den[2] + den[3]));
}

}  // namespace remez
