#include "iir/elliptic_functions.hpp"

#include <cmath>
#include <numbers>

namespace iir::exact {

namespace {

using cplx = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// A modulus below this has sn = sin and cd = cos to double precision: the
// corrections are of the order k^2/4.
constexpr double kNegligibleModulus = 1e-17;

// k from its nome q = exp(log_q) by the theta-function product
// k = 4 sqrt(q) prod ((1 + q^2n)/(1 + q^(2n-1)))^4; meant for q < e^-pi,
// where each factor is within q^(2n-1) of 1 and a dozen terms reach the
// last digit.
double modulus_from_nome(double log_q) {
  const double q = std::exp(log_q);
  double product = 1.0;
  double q_odd = q;  // q^(2n-1)
  for (int n = 1; n < 64 && q_odd > 1e-18; ++n) {
    const double q_even = q_odd * q;  // q^2n
    product *= (1.0 + q_even) / (1.0 + q_odd);
    q_odd = q_even * q;
  }
  const double p2 = product * product;
  return 4.0 * std::exp(0.5 * log_q) * p2 * p2;
}

}  // namespace

Modulus modulus_of(double k) { return {k, std::sqrt((1.0 - k) * (1.0 + k))}; }

std::vector<double> landen_sequence(const Modulus& m) {
  std::vector<double> sequence;
  double k = m.k, kc = m.kc;
  while (k > kNegligibleModulus && sequence.size() < 64) {
    // k_{n+1} = (1 - k'_n)/(1 + k'_n) written without the difference, and
    // its complement 2 sqrt(k'_n)/(1 + k'_n) without 1 - k_{n+1}^2.
    const double next = (k / (1.0 + kc)) * (k / (1.0 + kc));
    kc = 2.0 * std::sqrt(kc) / (1.0 + kc);
    k = next;
    sequence.push_back(k);
  }
  return sequence;
}

double complete_integral(const Modulus& m) {
  double integral = kPi / 2.0;
  for (double kn : landen_sequence(m)) integral *= 1.0 + kn;
  return integral;
}

double complementary_integral(const Modulus& m) { return complete_integral({m.kc, m.k}); }

namespace {

// The descending transformation from w at the last modulus of the sequence
// up to the first: w_{n-1} = (1 + k_n) w_n / (1 + k_n w_n^2).
cplx descend(cplx w, const std::vector<double>& sequence) {
  for (auto it = sequence.rbegin(); it != sequence.rend(); ++it) w = (1.0 + *it) * w / (1.0 + *it * w * w);
  return w;
}

}  // namespace

cplx sn(cplx u, const Modulus& m) { return descend(std::sin(u * (kPi / 2.0)), landen_sequence(m)); }

cplx cd(cplx u, const Modulus& m) { return descend(std::cos(u * (kPi / 2.0)), landen_sequence(m)); }

cplx arc_sn(cplx w, const Modulus& m) {
  // The ascending step inverts the descending one:
  // w_n = 2 w_{n-1} / ((1 + k_n)(1 + sqrt(1 - k_{n-1}^2 w_{n-1}^2))).
  double k_previous = m.k;
  for (double kn : landen_sequence(m)) {
    w = 2.0 * w / ((1.0 + kn) * (1.0 + std::sqrt(1.0 - k_previous * k_previous * w * w)));
    k_previous = kn;
  }
  return std::asin(w) * (2.0 / kPi);
}

double degree_ratio(const Modulus& k, const Modulus& k1) {
  return complete_integral(k) * complementary_integral(k1) /
         (complementary_integral(k) * complete_integral(k1));
}

Modulus degree_modulus(int n, const Modulus& k1) {
  // log q = -pi K'(k)/K(k) = -pi K'(k1) / (n K(k1)); the complementary
  // nome has log q' = pi^2 / log q.
  const double log_q = -kPi * complementary_integral(k1) / (n * complete_integral(k1));
  if (log_q < -kPi) {
    const double k = modulus_from_nome(log_q);
    return {k, std::sqrt((1.0 - k) * (1.0 + k))};
  }
  const double kc = modulus_from_nome(kPi * kPi / log_q);
  return {std::sqrt((1.0 - kc) * (1.0 + kc)), kc};
}

}  // namespace iir::exact
