// Jacobi elliptic functions and complete elliptic integrals of the first
// kind, in double precision, for the elliptic prototype.
//
// A modulus is carried together with its complement (k, k' with
// k^2 + k'^2 = 1), each given to full relative precision: near k = 1 the
// complement cannot be recovered from k, and near k = 0 the other way
// round.
#pragma once

#include <complex>
#include <vector>

namespace iir::exact {

struct Modulus {
  double k = 0.0;
  double kc = 1.0;  // the complementary modulus k'
};

// The modulus with the given k, its complement formed as sqrt((1-k)(1+k)).
Modulus modulus_of(double k);

// The descending Landen sequence of a modulus: k_1, k_2, ... with
// k_{n+1} = k_n^2 / (1 + k'_n)^2, down to a modulus below 1e-17 whose
// functions are the circular ones to double precision.
std::vector<double> landen_sequence(const Modulus& m);

// K(k) = pi/2 * prod (1 + k_n) over the Landen sequence.
double complete_integral(const Modulus& m);
// K'(k) = K(k'), the integral of the complementary modulus.
double complementary_integral(const Modulus& m);

// sn(u K, k) and cd(u K, k) for a complex u in units of the quarter period
// K, by the descending Landen transformation from the circular functions
// sin(u pi/2) and cos(u pi/2).
std::complex<double> sn(std::complex<double> u, const Modulus& m);
std::complex<double> cd(std::complex<double> u, const Modulus& m);

// The u (in units of K) with sn(u K, k) = w, by the ascending Landen
// transformation to the circular arc sine. For w on the imaginary axis u is
// imaginary.
std::complex<double> arc_sn(std::complex<double> w, const Modulus& m);

// The modulus k of an elliptic filter of order n whose discrimination
// modulus is k1 (the degree equation n K'(k1)/K(k1) = K'(k)/K(k)), from the
// nome q = exp(-pi K'(k)/K(k)) and the theta-function product for k or for
// k', whichever converges faster.
Modulus degree_modulus(int n, const Modulus& k1);

// The order (not rounded) that the degree equation asks for a selectivity
// modulus k and a discrimination modulus k1:
// K(k) K'(k1) / (K'(k) K(k1)).
double degree_ratio(const Modulus& k, const Modulus& k1);

}  // namespace iir::exact
