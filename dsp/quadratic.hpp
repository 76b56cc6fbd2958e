// The roots of a quadratic, without cancellation in either root.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <utility>

namespace dsp {

// Up to two roots, held in place: the check bounds thousands of intervals
// by the roots of a cubic's derivative, and a heap allocation for each was
// a tenth of its time.
struct QuadraticRoots {
  std::array<std::complex<double>, 2> root{};
  std::size_t count = 0;
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const std::complex<double>& operator[](std::size_t i) const { return root[i]; }
  const std::complex<double>* begin() const { return root.data(); }
  const std::complex<double>* end() const { return root.data() + count; }
};

// The roots of a x^2 + b x + c (of b x + c when a = 0, none when a = b = 0).
// The coefficients are first scaled by a power of two (exactly) so that
// the largest lies in [1, 2); the discriminant b^2 - 4 a c is then formed
// from the exact products (two_product), so it carries one rounding
// however far b^2 and 4 a c cancel, and close or double roots keep their
// distance. Real roots: the larger in magnitude from q = -(b + sgn(b)
// sqrt(d))/2 as q/a, where b and the root add without cancellation, the
// other as c/q; each has a relative error of a few units in the last
// place. Complex roots: -b/(2a) +- j sqrt(-d)/(2|a|), the positive
// imaginary part first, each part to a few units in the last place of
// the modulus. A double real root (q = 0, b = c = 0) is 0 twice.
QuadraticRoots quadratic_roots(double a, double b, double c);

// The roots of s^2 - 2 t s + w for complex t (the quadratic of one root of
// a band transformation): t + r, the one of larger modulus, with r =
// sqrt(t^2 - w) turned to the half plane of t, and w/(t + r). The smaller
// keeps its relative accuracy however small w is beside t^2.
std::pair<std::complex<double>, std::complex<double>> centred_quadratic_roots(std::complex<double> t,
                                                                              double w);

}  // namespace dsp
