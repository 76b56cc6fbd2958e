#include "firdesign/windows.hpp"

#include <algorithm>
#include <cmath>

#include "firdesign/fft.hpp"

namespace firdesign {
namespace {

constexpr double kPi = 3.141592653589793238462643383280;
constexpr double kTwoPi = 6.283185307179586476925286766559;

// I0(x) = sum ((x/2)^k / k!)^2, to the last digit.
double bessel_i0(double x) {
  const double q = 0.25 * x * x;
  double term = 1.0, sum = 1.0;
  for (int k = 1; k < 1000; ++k) {
    term *= q / (static_cast<double>(k) * static_cast<double>(k));
    sum += term;
    if (term < 1e-17 * sum) break;
  }
  return sum;
}

// The Chebyshev polynomial T_n(x) for any real x.
double chebyshev_t(int32_t n, double x) {
  if (std::abs(x) <= 1.0) return std::cos(n * std::acos(x));
  const double v = std::cosh(n * std::acosh(std::abs(x)));
  return (x < 0.0 && n % 2 != 0) ? -v : v;
}

// Dolph-Chebyshev: W(k) = T_{N-1}(x0 cos(pi k / N)) with T_{N-1}(x0) the
// ratio of the main lobe to the sidelobes, 10^(A/20); the window is its
// zero-phase inverse DFT about the centre (N-1)/2, scaled to a peak of 1.
std::vector<double> chebyshev_window(int32_t n, double attenuation_db) {
  if (n == 1) return {1.0};
  const double ratio = std::pow(10.0, attenuation_db / 20.0);
  const double x0 = std::cosh(std::acosh(ratio) / (n - 1));
  std::vector<Complex> spectrum(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const double amplitude = chebyshev_t(n - 1, x0 * std::cos(kPi * k / n));
    // e^{-j 2 pi k M / N}, M = (N-1)/2: the angle pi k (N-1)/N, reduced in integers.
    const int64_t q = (static_cast<int64_t>(k) * (n - 1)) % (2 * static_cast<int64_t>(n));
    const double a = kPi * static_cast<double>(q) / n;
    spectrum[static_cast<size_t>(k)] = Complex(amplitude * std::cos(a), -amplitude * std::sin(a));
  }
  const std::vector<Complex> w = dft(spectrum, true);
  std::vector<double> out(static_cast<size_t>(n));
  for (size_t i = 0; i < out.size(); ++i) out[i] = 0.5 * (w[i].real() + w[out.size() - 1 - i].real());
  const double peak = *std::max_element(out.begin(), out.end());
  for (double& v : out) v /= peak;
  return out;
}

}  // namespace

double kaiser_beta(double a) {
  if (a > 50.0) return 0.1102 * (a - 8.7);
  if (a >= 21.0) return 0.5842 * std::pow(a - 21.0, 0.4) + 0.07886 * (a - 21.0);
  return 0.0;
}

std::vector<double> window(WindowType type, int32_t length, double parameter) {
  const auto size = static_cast<size_t>(length);
  if (type == WindowType::Chebyshev) return chebyshev_window(length, parameter);
  std::vector<double> w(size, 1.0);
  if (length <= 1) return w;
  const double m = 0.5 * (length - 1);
  const double beta = type == WindowType::Kaiser ? kaiser_beta(parameter) : 0.0;
  const double i0_beta = bessel_i0(beta);
  for (size_t i = 0; i < size; ++i) {
    const double n = static_cast<double>(i);
    const double cosine = std::cos(kTwoPi * n / (length - 1));
    switch (type) {
      case WindowType::Rectangular: break;
      case WindowType::Triangular: w[i] = 1.0 - std::abs(n - m) / (0.5 * (length + 1)); break;
      case WindowType::Hamming: w[i] = 0.54 - 0.46 * cosine; break;
      case WindowType::GeneralHamming: w[i] = parameter - (1.0 - parameter) * cosine; break;
      case WindowType::Hann: w[i] = 0.5 - 0.5 * std::cos(kTwoPi * (n + 1.0) / (length + 1)); break;
      case WindowType::Kaiser: {
        const double x = (n - m) / m;
        w[i] = bessel_i0(beta * std::sqrt(std::max(0.0, 1.0 - x * x))) / i0_beta;
        break;
      }
      case WindowType::Chebyshev: break;
    }
  }
  // Exactly symmetric.
  for (size_t i = 0; i < size / 2; ++i) w[size - 1 - i] = w[i];
  return w;
}

}  // namespace firdesign
