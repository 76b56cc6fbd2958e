// Error-free transformations of double-precision arithmetic, and the
// double-double numbers (an unevaluated sum hi + lo, about 106 bits) built
// on them.
//
// two_sum and two_product are exact: a + b = s + e and a * b = p + e hold in
// real arithmetic, with s and p the rounded results. The product splits its
// operands into halves of 26 bits (Dekker and Veltkamp), so that each
// partial product is exact; it needs no fused multiply-add, which the suite
// keeps out of every sum. The split overflows for |a| beyond about 2^996,
// and the error term loses bits once the products fall below 2^-969
// (subnormal): callers scale their operands into that range.
#pragma once

#include <utility>

namespace dsp {

// s = fl(a + b) and the exact rest e = (a + b) - s, for any finite a, b.
inline std::pair<double, double> two_sum(double a, double b) {
  const double s = a + b;
  const double v = s - a;
  return {s, (a - (s - v)) + (b - v)};
}

// The same when |a| >= |b| (or a = 0): three operations instead of six.
inline std::pair<double, double> fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a = hi + lo with hi holding the upper 26 bits of the significand.
inline std::pair<double, double> split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// p = fl(a * b) and the exact rest e = a * b - p.
inline std::pair<double, double> two_product(double a, double b) {
  const double p = a * b;
  const auto [ah, al] = split(a);
  const auto [bh, bl] = split(b);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// x + y + z rounded once more after an exact sum: a few units in the last
// place of the result however far the terms cancel (the value of a
// polynomial at z = +-1).
inline double accurate_sum(double x, double y, double z) {
  const auto [s, e] = two_sum(x, y);
  const auto [t, f] = two_sum(s, z);
  return t + (e + f);
}

// The sign of x + y + z, exactly (-1, 0 or 1): the three terms as a
// nonoverlapping expansion, whose most significant nonzero component
// carries the sign.
inline int sign_of_sum(double x, double y, double z) {
  const auto [s, e] = two_sum(x, y);
  const auto [q1, h1] = two_sum(z, e);
  const auto [q2, h2] = two_sum(q1, s);
  for (const double c : {q2, h2, h1})
    if (c != 0.0) return c > 0.0 ? 1 : -1;
  return 0;
}

// A double-double number: hi = fl(hi + lo). dd_sum and dd_product are the
// quick forms: a relative error of a few units of 2^-104 (the sum's, of
// operands of opposite signs that cancel, is relative to the larger
// operand). The operators are the careful forms, whose sum also adds the
// low parts exactly, so a cancelling sum keeps its relative accuracy; the
// quotient takes three quotient digits, each from the remainder of the last.
struct DoubleDouble {
  double hi = 0.0, lo = 0.0;
  constexpr DoubleDouble() = default;
  constexpr DoubleDouble(double h) : hi(h) {}  // NOLINT: a double is exactly a double-double
  constexpr DoubleDouble(double h, double l) : hi(h), lo(l) {}
};

inline DoubleDouble dd_sum(DoubleDouble a, DoubleDouble b) {
  const auto [s, e] = two_sum(a.hi, b.hi);
  const auto [h, l] = fast_two_sum(s, e + a.lo + b.lo);
  return {h, l};
}

inline DoubleDouble dd_product(DoubleDouble a, DoubleDouble b) {
  const auto [p, e] = two_product(a.hi, b.hi);
  const auto [h, l] = fast_two_sum(p, e + (a.hi * b.lo + a.lo * b.hi));
  return {h, l};
}

// a + b and a * b exactly, as double-doubles; hi + lo renormalised when
// |hi| >= |lo|.
inline DoubleDouble exact_sum(double a, double b) {
  const auto [s, e] = two_sum(a, b);
  return {s, e};
}
inline DoubleDouble exact_product(double a, double b) {
  const auto [p, e] = two_product(a, b);
  return {p, e};
}
inline DoubleDouble renormalised(double hi, double lo) {
  const auto [s, e] = fast_two_sum(hi, lo);
  return {s, e};
}

inline DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
  DoubleDouble s = exact_sum(a.hi, b.hi);
  const DoubleDouble t = exact_sum(a.lo, b.lo);
  s.lo += t.hi;
  s = renormalised(s.hi, s.lo);
  s.lo += t.lo;
  return renormalised(s.hi, s.lo);
}
inline DoubleDouble operator-(DoubleDouble a) { return {-a.hi, -a.lo}; }
inline DoubleDouble operator-(DoubleDouble a, DoubleDouble b) { return a + (-b); }
inline DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
  DoubleDouble p = exact_product(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return renormalised(p.hi, p.lo);
}
inline DoubleDouble operator/(DoubleDouble a, DoubleDouble b) {
  const double q1 = a.hi / b.hi;
  DoubleDouble r = a - b * q1;
  const double q2 = r.hi / b.hi;
  r = r - b * q2;
  const double q3 = r.hi / b.hi;
  return renormalised(q1, q2) + q3;
}
inline DoubleDouble& operator+=(DoubleDouble& a, DoubleDouble b) { return a = a + b; }

// pi to 106 bits.
constexpr DoubleDouble dd_pi() { return {3.141592653589793116, 1.2246467991473532e-16}; }

// cos(pi r) and sin(pi r) for |r| <= 1/2, to about 1e-32 absolute.
void cos_sin_pi(DoubleDouble r, DoubleDouble& c, DoubleDouble& s);

}  // namespace dsp
