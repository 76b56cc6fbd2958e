// The fine-grid squared magnitude by a real FFT of 16384 points that knows its
// input is at most 128 taps long.
//
// The 16384 real points are packed into 8192 complex ones, z(n) = h(2n) +
// i h(2n+1), of which only n < 64 can be nonzero. Their 8192-point transform
// Z splits with k = 128 k1 + k2: for each k2 the 64 points z(n) turned by
// W^(n k2) (W = e^(-2 pi i/8192)) go through one 64-point FFT that gives
// Z(128 k1 + k2) for all k1. The even and odd halves of Z then give the
// transform of h at m = 0..8192. About 150,000 floating-point operations
// instead of the 16384 x 128 of a direct sum, in a few kilobytes.
#include "dravon/fine_response.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace dravon {
namespace {

struct Complex {
  double re = 0.0;
  double im = 0.0;
};
Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
Complex conj(Complex a) { return {a.re, -a.im}; }

constexpr int32_t kHalf = kFineGridSize / 2;        // 8192 complex points
constexpr int32_t kPacked = kFineResponseTaps / 2;  // 64 of them nonzero
constexpr int32_t kGroups = kHalf / kPacked;        // 128 values of k2

double two_pi() { return 8.0 * std::atan(1.0); }

Complex unit(double turns) {
  const double angle = -two_pi() * turns;
  return {std::cos(angle), std::sin(angle)};
}

// W^p for p in 0..8191 from two short tables: p = 128 a + b.
struct Twiddles {
  std::array<Complex, kPacked> coarse;  // e^(-2 pi i a/64)
  std::array<Complex, kGroups> fine;    // e^(-2 pi i b/8192)
  Twiddles() {
    for (int32_t a = 0; a < kPacked; ++a)
      coarse[static_cast<size_t>(a)] = unit(static_cast<double>(a) / kPacked);
    for (int32_t b = 0; b < kGroups; ++b) fine[static_cast<size_t>(b)] = unit(static_cast<double>(b) / kHalf);
  }
  Complex power(int32_t p) const {
    return coarse[static_cast<size_t>(p / kGroups)] * fine[static_cast<size_t>(p % kGroups)];
  }
};

// The bit-reversed order of 0..63.
constexpr std::array<uint8_t, kPacked> kReversed = [] {
  std::array<uint8_t, kPacked> r{};
  for (int32_t v = 0; v < kPacked; ++v) {
    int32_t x = 0;
    for (int32_t bit = 0; bit < 6; ++bit) x |= ((v >> bit) & 1) << (5 - bit);
    r[static_cast<size_t>(v)] = static_cast<uint8_t>(x);
  }
  return r;
}();

// In-place forward 64-point FFT (radix 2, decimation in time).
void fft64(std::array<Complex, kPacked>& a, const Twiddles& tw) {
  for (int32_t i = 0; i < kPacked; ++i) {
    const int32_t j = kReversed[static_cast<size_t>(i)];
    if (j > i) std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
  }
  for (int32_t len = 2; len <= kPacked; len *= 2) {
    const int32_t step = kPacked / len;
    const int32_t half = len / 2;
    for (int32_t i = 0; i < kPacked; i += len) {
      for (int32_t j = 0; j < half; ++j) {
        const auto top = static_cast<size_t>(i + j);
        const auto bottom = static_cast<size_t>(i + j + half);
        const Complex v = a[bottom] * tw.coarse[static_cast<size_t>(j * step)];
        a[bottom] = a[top] - v;
        a[top] = a[top] + v;
      }
    }
  }
}

// Visits (m, |H(m/16384)|^2) for every m = 0..8192, in no particular order.
// The groups k2 and 128 - k2 are transformed together: the point m of one
// pairs with 8192 - m of the other, so no 8192-point array is kept.
template <class Visit>
void visit_fine_power(std::span<const double> h, Visit&& visit) {
  const Twiddles tw;
  auto tap = [&h](size_t n) { return n < h.size() ? h[n] : 0.0; };
  std::array<Complex, kPacked> z;
  for (size_t n = 0; n < static_cast<size_t>(kPacked); ++n) z[n] = {tap(2 * n), tap(2 * n + 1)};

  // Y_k2(k1) = Z(128 k1 + k2).
  auto transform_group = [&](int32_t k2, std::array<Complex, kPacked>& y) {
    for (int32_t n = 0; n < kPacked; ++n)
      y[static_cast<size_t>(n)] = z[static_cast<size_t>(n)] * tw.power(n * k2);
    fft64(y, tw);
  };

  // H(m) = E(m) + e^(-2 pi i m/16384) O(m), where E and O, the transforms of
  // the even and odd taps, are the conjugate-symmetric and -antisymmetric
  // parts of Z: from Z(m) and Z(8192 - m).
  const Complex half_step = unit(1.0 / kFineGridSize);
  auto emit = [&](int32_t m, Complex zm, Complex partner) {
    const Complex zc = conj(partner);
    const Complex even{0.5 * (zm.re + zc.re), 0.5 * (zm.im + zc.im)};
    const Complex odd{0.5 * (zm.im - zc.im), -0.5 * (zm.re - zc.re)};  // (zm - zc) / 2i
    Complex turn = tw.power((m / 2) % kHalf);
    if (m % 2 == 1) turn = turn * half_step;
    const Complex value = even + turn * odd;
    visit(m, value.re * value.re + value.im * value.im);
  };

  std::array<Complex, kPacked> ya;
  std::array<Complex, kPacked> yb;
  auto at = [](const std::array<Complex, kPacked>& y, int32_t k1) { return y[static_cast<size_t>(k1)]; };
  for (int32_t k2 = 0; k2 <= kGroups / 2; ++k2) {
    const int32_t partner = (kGroups - k2) % kGroups;
    transform_group(k2, ya);
    if (partner == k2) {
      // Groups 0 and 64 pair with themselves: 8192 - 128 k1 = 128 (64 - k1),
      // 8192 - (128 k1 + 64) = 128 (63 - k1) + 64.
      for (int32_t k1 = 0; k1 < kPacked; ++k1) {
        const int32_t mirror = k2 == 0 ? (kPacked - k1) % kPacked : kPacked - 1 - k1;
        emit(kGroups * k1 + k2, at(ya, k1), at(ya, mirror));
      }
      if (k2 == 0) emit(kHalf, at(ya, 0), at(ya, 0));  // Z(8192) = Z(0)
      continue;
    }
    // 8192 - (128 k1 + k2) = 128 (63 - k1) + (128 - k2).
    transform_group(partner, yb);
    for (int32_t k1 = 0; k1 < kPacked; ++k1) {
      emit(kGroups * k1 + k2, at(ya, k1), at(yb, kPacked - 1 - k1));
      emit(kGroups * k1 + partner, at(yb, k1), at(ya, kPacked - 1 - k1));
    }
  }
}

}  // namespace

void fine_power(std::span<const double> h, FinePower& power) {
  visit_fine_power(h, [&power](int32_t m, double p) { power[static_cast<size_t>(m)] = p; });
}

void fine_power_extremes(std::span<const double> h, std::span<const FineRange> ranges, std::span<double> low,
                         std::span<double> high) {
  std::fill(low.begin(), low.end(), std::numeric_limits<double>::infinity());
  std::fill(high.begin(), high.end(), -std::numeric_limits<double>::infinity());
  visit_fine_power(h, [&](int32_t m, double p) {
    for (size_t r = 0; r < ranges.size(); ++r) {
      if (m < ranges[r].first || m > ranges[r].last) continue;
      low[r] = std::min(low[r], p);
      high[r] = std::max(high[r], p);
    }
  });
}

double magnitude_at(std::span<const double> h, double f) {
  // Horner in z = e^(-2 pi i f): sum_n h(n) z^n.
  const Complex z = unit(f);
  Complex sum;
  for (size_t n = h.size(); n-- > 0;) sum = sum * z + Complex{h[n], 0.0};
  return std::sqrt(sum.re * sum.re + sum.im * sum.im);
}

}  // namespace dravon
