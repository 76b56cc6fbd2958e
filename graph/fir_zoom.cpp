#include "graph/fir_zoom.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

#include "dsp/error_free.hpp"
#include "graph/fft.hpp"
#include "graph/worker_threads.hpp"

namespace graph {
namespace {

using Complex = std::complex<double>;

std::size_t power_of_two_from(std::size_t n) {
  std::size_t m = 1;
  while (m < n) m <<= 1;
  return m;
}

// The fraction of a * b in turns, in [-1/2, 1/2], from the exact product
// (its rounded part less the nearest whole number is exact below 2^52).
double turns_of_product(double a, double b) {
  const auto [p, e] = dsp::two_product(a, b);
  const double r = (p - std::nearbyint(p)) + e;
  return r - std::nearbyint(r);
}

// e^(j 2 pi t) for t in turns.
Complex unit(double t) { return std::polar(1.0, 2.0 * std::numbers::pi * t); }

// The grid a frequency is expanded about: its index and the offset
// e = f - (g0 + i d), formed without rounding but the last.
struct Anchor {
  std::size_t index = 0;
  double offset = 0.0;
};

// The number of Taylor terms whose remainder lies below 2^-60 when
// 2 pi |e| s is at most x.
int32_t terms_for(double x) {
  constexpr double kCut = 0x1p-60;
  double term = 1.0;
  int32_t p = 0;
  while (term > kCut && p < 60) {
    ++p;
    term *= x / p;
  }
  return std::max(p, 1);
}

// The sum sum_p (-j x)^p / p! F(p0 + p) at one point, by Horner's rule.
Complex series(const Complex* f, int32_t count, double x) {
  Complex acc = f[count - 1];
  for (int32_t p = count - 1; p-- > 0;) {
    const double q = x / (p + 1);
    acc = f[p] + Complex(acc.imag() * q, -acc.real() * q);  // acc (-j q)
  }
  return acc;
}

// The weighted taps t(n)^p h(n) / scale, multiplied by t(n) p times in
// turn: the same numbers on whichever thread they are formed.
struct Moments {
  std::vector<double> h;
  std::vector<double> t;
  std::vector<double> of(int32_t p) const {
    std::vector<double> a = h;
    for (int32_t q = 0; q < p; ++q) {
      for (std::size_t n = 0; n < a.size(); ++n) a[n] *= t[n];
    }
    return a;
  }
};

// job(0..jobs-1), each on one thread, over a few threads when a
// transform of `size` points pays for them.
template <class Job>
void over_jobs(std::size_t jobs, std::size_t size, Job job) {
  constexpr std::size_t kThreadedSize = std::size_t{1} << 15;
  const std::size_t threads =
      size < kThreadedSize ? 1 : std::min<std::size_t>({usable_processors(), 4, jobs});
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t j = next++; j < jobs; j = next++) job(j);
  };
  std::vector<std::jthread> pool;
  for (std::size_t i = 1; i < threads; ++i) pool.push_back(worker_thread(work));
  work();
  for (std::jthread& t : pool) t.join();
}

// F_p at every anchor (anchors.size() x count values, anchor-major) by
// Bluestein's chirp-z transform on g0 + i d, i = 0..k-1.
void chirp_moments(const Moments& m, double g0, double d, std::size_t k, const std::vector<Anchor>& anchors,
                   int32_t count, std::vector<Complex>& out, std::size_t& size) {
  const std::size_t n = m.h.size();
  size = power_of_two_from(n + k - 1);
  const std::vector<Complex> twiddles = fft_twiddles(size);
  const double half_d = 0.5 * d;
  // The chirp e^(-j 2 pi (g0 n + d n^2 / 2)) on the taps, its conjugate
  // kernel e^(j pi d m^2) for m = -(n-1)..k-1 (circularly), and e^(-j pi d i^2)
  // on the outputs.
  std::vector<Complex> chirp(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double v = static_cast<double>(i);
    const double t = turns_of_product(g0, v) + turns_of_product(half_d, v * v);
    chirp[i] = unit(-(t - std::nearbyint(t)));
  }
  std::vector<Complex> kernel(size, 0.0);
  const double inverse = 1.0 / static_cast<double>(size);  // exact: a power of two
  for (std::size_t i = 0; i < std::max(n, k); ++i) {
    const double v = static_cast<double>(i);
    const Complex b = unit(turns_of_product(half_d, v * v)) * inverse;
    if (i < k) kernel[i] = b;
    if (i > 0 && i < n) kernel[size - i] = b;
  }
  fft(kernel, twiddles);
  std::vector<Complex> post(anchors.size());
  for (std::size_t a = 0; a < anchors.size(); ++a) {
    const double v = static_cast<double>(anchors[a].index);
    post[a] = unit(-turns_of_product(half_d, v * v));
  }
  over_jobs(static_cast<std::size_t>(count), size, [&](std::size_t p) {
    const std::vector<double> a = m.of(static_cast<int32_t>(p));
    std::vector<Complex> x(size, 0.0);
    for (std::size_t i = 0; i < n; ++i) x[i] = a[i] * chirp[i];
    fft(x, twiddles);
    // The inverse transform as the conjugate of the forward one of the
    // conjugate (the 1/size is in the kernel).
    for (std::size_t i = 0; i < size; ++i) x[i] = std::conj(x[i] * kernel[i]);
    fft(x, twiddles);
    for (std::size_t j = 0; j < anchors.size(); ++j)
      out[j * static_cast<std::size_t>(count) + p] = std::conj(x[anchors[j].index]) * post[j];
  });
}

// F_p at every anchor on the bins i/size of one FFT, two real sequences
// per complex transform: X = FFT(a + j b) gives A(k) = (X(k) + conj X(-k))/2
// and B(k) = (X(k) - conj X(-k)) / 2j.
void bin_moments(const Moments& m, std::size_t size, const std::vector<Anchor>& anchors, int32_t count,
                 std::vector<Complex>& out) {
  const std::size_t n = m.h.size();
  const std::vector<Complex> twiddles = fft_twiddles(size);
  const auto pairs = static_cast<std::size_t>((count + 1) / 2);
  over_jobs(pairs, size, [&](std::size_t pair_index) {
    const auto p = static_cast<int32_t>(2 * pair_index);
    const bool pair = p + 1 < count;
    std::vector<double> a = m.of(p);
    std::vector<Complex> x(size, 0.0);
    for (std::size_t i = 0; i < n; ++i) x[i] = a[i];
    if (pair) {
      for (std::size_t i = 0; i < n; ++i) x[i] += Complex(0.0, a[i] * m.t[i]);
    }
    fft(x, twiddles);
    for (std::size_t j = 0; j < anchors.size(); ++j) {
      const std::size_t i = anchors[j].index;
      const Complex here = x[i];
      const Complex mirror = std::conj(x[(size - i) % size]);
      Complex* f = &out[j * static_cast<std::size_t>(count) + static_cast<std::size_t>(p)];
      f[0] = 0.5 * (here + mirror);
      if (pair) {
        const Complex diff = here - mirror;
        f[1] = Complex(0.5 * diff.imag(), -0.5 * diff.real());
      }
    }
  });
}

}  // namespace

Spectrum fir_spectrum_at(std::span<const double> taps, std::span<const double> frequencies, bool slopes) {
  Spectrum s;
  const std::size_t points = frequencies.size();
  s.value.assign(points, 0.0);
  if (slopes) s.slope.assign(points, 0.0);
  for (double h : taps) s.scale = std::max(s.scale, std::fabs(h));
  if (!(s.scale > 0.0) || points == 0) return s;
  const std::size_t n = taps.size();
  const double c = 0.5 * static_cast<double>(n - 1);
  const double reach = std::max(c, 0.5);  // s of the header: |n - c| / reach <= 1

  Moments m;
  m.h.resize(n);
  m.t.resize(n);
  double value_norm = 0.0;
  double slope_norm = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double h = taps[i] / s.scale;
    m.h[i] = h;
    m.t[i] = (static_cast<double>(i) - c) / reach;
    value_norm += h * h;
    slope_norm += static_cast<double>(i) * static_cast<double>(i) * h * h;
  }

  // Evenly spaced points are their own grid when each lies within a
  // rounding of its place; any others go to the nearest bin of the FFT.
  std::vector<Anchor> anchors(points);
  const double g0 = frequencies.front();
  const double d = points > 1 ? (frequencies.back() - g0) / static_cast<double>(points - 1) : 0.0;
  double widest = 0.0;
  bool even = points >= kZoomPoints && d > 0.0;
  for (std::size_t j = 0; j < points && even; ++j) {
    // f - g0 - j d: the difference and the product kept exactly, so that
    // only the last sum rounds.
    const auto [a, ea] = dsp::two_sum(frequencies[j], -g0);
    const auto [p, ep] = dsp::two_product(static_cast<double>(j), d);
    anchors[j] = {j, (a - p) + (ea - ep)};
    widest = std::max(widest, std::fabs(anchors[j].offset));
    even = widest <= 1e-6 * d;
  }
  const int32_t extra = slopes ? 1 : 0;
  std::vector<Complex> f;
  std::size_t size = 0;
  int32_t count = 0;
  if (even) {
    count = terms_for(2.0 * std::numbers::pi * widest * reach) + extra;
    f.resize(points * static_cast<std::size_t>(count));
    chirp_moments(m, g0, d, points, anchors, count, f, size);
  } else {
    size = power_of_two_from(2 * n);
    const double bin = 1.0 / static_cast<double>(size);
    widest = 0.0;  // of these offsets alone, not of the even grid tried
    for (std::size_t j = 0; j < points; ++j) {
      const double k = std::nearbyint(frequencies[j] * static_cast<double>(size));
      // k/size is exact and within a factor of two of f (or 0): f - k/size is exact.
      const auto index = static_cast<int64_t>(k);
      const auto wrapped = static_cast<std::size_t>(
          (index % static_cast<int64_t>(size) + static_cast<int64_t>(size)) % static_cast<int64_t>(size));
      anchors[j] = {wrapped, frequencies[j] - k * bin};
      widest = std::max(widest, std::fabs(anchors[j].offset));
    }
    count = terms_for(2.0 * std::numbers::pi * widest * reach) + extra;
    // Whole pairs: each F_p then comes from the same transform with the
    // slopes or without.
    count += count % 2;
    f.resize(points * static_cast<std::size_t>(count));
    bin_moments(m, size, anchors, count, f);
  }

  const int32_t terms = terms_for(2.0 * std::numbers::pi * widest * reach);
  for (std::size_t j = 0; j < points; ++j) {
    const double e = anchors[j].offset;
    const double x = 2.0 * std::numbers::pi * e * reach;
    const Complex shift = unit(-e * c);  // |e c| is below a turn: no reduction needed
    const Complex* fj = &f[j * static_cast<std::size_t>(count)];
    s.value[j] = shift * series(fj, terms, x);
    if (slopes) s.slope[j] = c * s.value[j] + reach * (shift * series(fj + 1, terms, x));
  }
  // The transforms' rounding (three for a chirp-z transform), grown by at
  // most e^x through the series' weights.
  const double x_max = 2.0 * std::numbers::pi * widest * reach;
  const double rounding = (even ? 12.0 : 4.0) * std::log2(static_cast<double>(size)) *
                          std::numeric_limits<double>::epsilon() * std::exp(x_max);
  s.value_error = rounding * std::sqrt(value_norm);
  s.slope_error = rounding * std::sqrt(slope_norm);
  return s;
}

}  // namespace graph
