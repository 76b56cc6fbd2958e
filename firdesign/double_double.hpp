// Double-double numbers: an unevaluated sum hi + lo of two doubles with
// |lo| <= ulp(hi)/2, about 106 significant bits, from the error-free
// transformations (Knuth's two-sum, Dekker's split product; no FMA is
// assumed). The least-squares normal equations are formed and verified in
// it, where their conditioning would lose the taps' digits in double.
#pragma once

namespace firdesign {

struct DoubleDouble {
  double hi = 0.0, lo = 0.0;
  DoubleDouble() = default;
  DoubleDouble(double h) : hi(h) {}  // NOLINT: a double is exactly a double-double
  DoubleDouble(double h, double l) : hi(h), lo(l) {}
};

// a + b = s + e exactly.
inline DoubleDouble two_sum(double a, double b) {
  const double s = a + b, bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}
// The same for |a| >= |b|.
inline DoubleDouble quick_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}
// a b = p + e exactly (Dekker: each factor split into two halves of 26 bits).
inline DoubleDouble two_product(double a, double b) {
  const double p = a * b;
  const double ta = 134217729.0 * a, a_hi = ta - (ta - a), a_lo = a - a_hi;
  const double tb = 134217729.0 * b, b_hi = tb - (tb - b), b_lo = b - b_hi;
  return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

inline DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
  DoubleDouble s = two_sum(a.hi, b.hi);
  const DoubleDouble t = two_sum(a.lo, b.lo);
  s.lo += t.hi;
  s = quick_two_sum(s.hi, s.lo);
  s.lo += t.lo;
  return quick_two_sum(s.hi, s.lo);
}
inline DoubleDouble operator-(DoubleDouble a) { return {-a.hi, -a.lo}; }
inline DoubleDouble operator-(DoubleDouble a, DoubleDouble b) { return a + (-b); }
inline DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
  DoubleDouble p = two_product(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return quick_two_sum(p.hi, p.lo);
}
inline DoubleDouble operator/(DoubleDouble a, DoubleDouble b) {
  // Three quotient digits, each from the remainder of the last.
  const double q1 = a.hi / b.hi;
  DoubleDouble r = a - b * q1;
  const double q2 = r.hi / b.hi;
  r = r - b * q2;
  const double q3 = r.hi / b.hi;
  return quick_two_sum(q1, q2) + q3;
}
inline DoubleDouble& operator+=(DoubleDouble& a, DoubleDouble b) { return a = a + b; }

// pi to 106 bits.
inline DoubleDouble dd_pi() { return {3.141592653589793116, 1.2246467991473532e-16}; }

// cos(pi r) and sin(pi r) for |r| <= 1/2 (about 1e-32 absolute).
void cos_sin_pi(DoubleDouble r, DoubleDouble& c, DoubleDouble& s);

}  // namespace firdesign
