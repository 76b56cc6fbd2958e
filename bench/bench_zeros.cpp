// Zero finder cost for the IIR band quartics and for a degree-50 polynomial.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

#include "zeros/cpoly.hpp"

namespace {

void BM_CpolyBandpassQuartic(benchmark::State& state) {
  // Bandpass quartic of a Chebyshev row (b0 = 0.2794, b1 = 0.67374) at a
  // centre of about 1.2e4 rad/s.
  const std::array<double, 5> re = {1.0, 2924.26171875, 301417056.0, 433015259136.0, 21926733594574848.0};
  const std::array<double, 5> im{};
  std::array<double, 4> zr{}, zi{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(zeros::cpoly(re, im, 4, zr, zi));
    benchmark::DoNotOptimize(zr.data());
    benchmark::DoNotOptimize(zi.data());
  }
}
BENCHMARK(BM_CpolyBandpassQuartic);

void BM_CpolyDegree50(benchmark::State& state) {
  // Complex zeros at golden-angle arguments with moduli growing by 5%.
  constexpr int n = 50;
  std::vector<std::complex<double>> c{1.0};
  for (int k = 0; k < n; ++k) {
    const auto z = std::polar(std::pow(1.05, k - n / 2), 2.399963229728653 * (k + 1));
    c.emplace_back(0.0);
    for (std::size_t i = c.size() - 1; i >= 1; --i) c[i] -= z * c[i - 1];
  }
  std::vector<double> re, im;
  for (const auto& v : c) {
    re.push_back(v.real());
    im.push_back(v.imag());
  }
  std::vector<double> zr(n), zi(n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(zeros::cpoly(re, im, n, zr, zi));
    benchmark::DoNotOptimize(zr.data());
  }
}
BENCHMARK(BM_CpolyDegree50);

}  // namespace
