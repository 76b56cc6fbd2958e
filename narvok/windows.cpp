#include "narvok/windows.hpp"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace narvok {
namespace {

// Elementary functions as the single-precision library returns them:
// evaluated in double, rounded once to float.
float cos_f(double x) { return static_cast<float>(std::cos(x)); }
float sin_f(double x) { return static_cast<float>(std::sin(x)); }
float atan_f(double x) { return static_cast<float>(std::atan(x)); }
float sqrt_f(double x) { return static_cast<float>(std::sqrt(x)); }
float log_f(double x) { return static_cast<float>(std::log(x)); }
float pow_f(double x, double y) { return static_cast<float>(std::pow(x, y)); }

void check_half(const char* who, std::span<float> w, int32_t nh) {
  if (nh < 0 || static_cast<std::size_t>(nh) > w.size()) {
    throw std::out_of_range(std::string(who) + ": " + std::to_string(nh) + " window values do not fit in " +
                            std::to_string(w.size()));
  }
}

// Distance of half-window entry k (1-based) from the centre of symmetry.
float distance(int32_t k, int32_t parity) { return static_cast<float>(k - 1) + (parity == 0 ? 0.5f : 0.0f); }

// The cosh argument (N-1)*acosh(1/cos(pi*df)) of CHPARM, or a negative
// value when 1/cos(pi*df) does not exceed 1 in single precision.
float chebyshev_c1(int32_t n, float df) {
  const float pi = single_pi();
  const float c0 = cos_f(static_cast<double>(pi) * df);
  const float inv = static_cast<float>(1.0 / static_cast<double>(c0));
  if (!(inv > 1.0f)) return -1.0f;           // acosh(1) = 0: no ripple at all
  if (!std::isfinite(inv)) return INFINITY;  // cos(pi*df) underflowed to 0
  return static_cast<float>(static_cast<double>(n - 1) * acoshr(inv));
}

bool normal_float(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX && std::fabs(v) >= FLT_MIN; }

// The width prompt reads 7 implied decimals: grid point m is m * 1e-7.
constexpr int32_t kGridEnd = 5000000;  // 0.5, outside the accepted widths
float grid_width(int32_t m) { return static_cast<float>(static_cast<double>(m) / 1e7); }

}  // namespace

float single_pi() { return static_cast<float>(4.0 * atan_f(1.0)); }

void wtrian(int32_t /*n*/, std::span<float> w, int32_t nh, int32_t parity) {
  check_half("wtrian", w, nh);
  const float d = static_cast<float>(nh);
  for (int32_t k = 1; k <= nh; ++k) {
    const float x = distance(k, parity);
    w[k - 1] = static_cast<float>(1.0 - static_cast<double>(x) / d);
  }
}

void wcosin(int32_t n, std::span<float> w, int32_t nh, int32_t parity, float alpha, float beta) {
  check_half("wcosin", w, nh);
  const float t = static_cast<float>(8.0 * atan_f(1.0));  // 2*pi in single precision
  const float d = static_cast<float>(n - 1);
  for (int32_t k = 1; k <= nh; ++k) {
    const float x = distance(k, parity);
    const float c = cos_f(static_cast<double>(t) * x / d);
    w[k - 1] = static_cast<float>(static_cast<double>(alpha) + static_cast<double>(beta) * c);
  }
}

Besi0Result besi0_series(float x) {
  const float y = static_cast<float>(static_cast<double>(x) / 2.0);
  const float t = 1.0e-8f;
  float e = 1.0f;
  float term = 1.0f;
  int32_t i = 1;
  for (; i <= 25; ++i) {
    term = static_cast<float>(static_cast<double>(term) * y / i);
    const float s = static_cast<float>(static_cast<double>(term) * term);
    e = static_cast<float>(static_cast<double>(e) + s);
    // Stop once the new squared term is below 1e-8 of the sum.
    if (static_cast<double>(e) * t - s > 0.0) return {e, i};
  }
  return {e, 25};
}

float kaiser_beta(float att) {
  if (att > 50.0f) {
    return static_cast<float>((static_cast<double>(att) - 8.7f) * 0.1102f);
  }
  if (att >= 20.96f) {
    const float d = static_cast<float>(static_cast<double>(att) - 20.96f);
    const float p = d > 0.0f ? pow_f(d, 0.4f) : 0.0f;  // 0^0.4 = 0
    return static_cast<float>(static_cast<double>(0.58417f) * p + static_cast<double>(0.07886f) * d);
  }
  return 0.0f;
}

void wkaisr(int32_t n, std::span<float> w, int32_t nh, int32_t parity, float beta) {
  check_half("wkaisr", w, nh);
  const float b0 = besi0(beta);
  const float nm1 = static_cast<float>(n - 1);
  const float d = static_cast<float>(static_cast<double>(nm1) * nm1);  // (N-1)^2
  for (int32_t k = 1; k <= nh; ++k) {
    const float x = distance(k, parity);
    const float y = static_cast<float>(4.0 * x * x);  // (2x)^2, exact for these x
    const float r = sqrt_f(1.0 - static_cast<double>(y) / d);
    const float arg = static_cast<float>(static_cast<double>(beta) * r);
    w[k - 1] = static_cast<float>(static_cast<double>(besi0(arg)) / b0);
  }
}

float acoshr(float x) {
  const double xd = x;
  const float root = sqrt_f(xd * xd - 1.0);
  return log_f(xd + root);
}

float acosr(float x) {
  const double xd = x;
  if (x > 0.0f) return atan_f(sqrt_f(1.0 - xd * xd) / xd);
  if (x == 0.0f) return static_cast<float>(2.0 * atan_f(1.0));
  return static_cast<float>(4.0 * atan_f(1.0) + atan_f(sqrt_f(1.0 - xd * xd) / xd));
}

ChebyshevParameters chparm(int32_t n, float df) {
  const float pi = single_pi();
  const float xn = static_cast<float>(n - 1);
  const float c0 = cos_f(static_cast<double>(pi) * df);
  const float inv_c0 = static_cast<float>(1.0 / static_cast<double>(c0));
  const float c1 = static_cast<float>(static_cast<double>(xn) * acoshr(inv_c0));
  const float ch = static_cast<float>(std::cosh(static_cast<double>(c1)));
  const float dp = static_cast<float>(1.0 / (static_cast<double>(ch) - 1.0));
  // The cosine of 2*df*pi is evaluated twice, once for each side of the
  // quotient; X0 = 2/cos^2(pi*df) - 1.
  const double twice = 2.0 * static_cast<double>(df) * pi;
  const float x0 = static_cast<float>((3.0 - cos_f(twice)) / (1.0 + cos_f(twice)));
  return {dp, x0, xn};
}

void wcheby(int32_t n, std::span<float> w, int32_t nh, int32_t parity, float dp, float x0) {
  wcheby(n, w, nh, parity, dp, x0, console::best_isa());
}

void wcheby(int32_t n, std::span<float> w, int32_t nh, int32_t parity, float dp, float x0, console::Isa isa) {
  check_half("wcheby", w, nh);
  if (n < 1 || n > kMaxWindowLength || nh > (n + 1) / 2) {
    throw std::out_of_range("wcheby: length " + std::to_string(n) + " outside 1.." +
                            std::to_string(kMaxWindowLength));
  }
  const float pi = single_pi();
  const float xn = static_cast<float>(n - 1);
  const float fn = static_cast<float>(n);
  const float a = static_cast<float>((static_cast<double>(x0) + 1.0) / 2.0);
  const float b = static_cast<float>((static_cast<double>(x0) - 1.0) / 2.0);
  const float t = static_cast<float>(2.0 * pi);
  const float c2 = static_cast<float>(static_cast<double>(xn) / 2.0);

  // Frequency samples of DP*T_{N-1}(X), X = a*cos(2*pi*F) + b. Index i-1
  // holds sample i of F = (i-1)/N.
  std::array<float, kMaxWindowLength> pr{};
  std::array<float, kMaxWindowLength> pim{};
  for (int32_t i = 1; i <= n; ++i) {
    const float f = static_cast<float>(static_cast<double>(i - 1) / fn);
    float x = static_cast<float>(static_cast<double>(a) * cos_f(static_cast<double>(t) * f) + b);
    // X lies in [-1, X0]: at F = 1/2 (even N) the rounded a and b can put it
    // just below -1, where the inverse hyperbolic cosine has no value. The
    // true abscissa there is -1.
    if (x < -1.0f) x = -1.0f;
    float p;
    if (std::fabs(x) - 1.0f > 0.0f) {
      const float arg = static_cast<float>(static_cast<double>(c2) * acoshr(x));
      p = static_cast<float>(static_cast<double>(dp) *
                             static_cast<float>(std::cosh(static_cast<double>(arg))));
    } else {
      p = static_cast<float>(static_cast<double>(dp) * cos_f(static_cast<double>(c2) * acosr(x)));
    }
    pr[i - 1] = p;
    pim[i - 1] = 0.0f;
    if (parity == 0) {
      // Half-sample shift e^{-i*pi*F}, sign change above the middle, so the
      // transform lands on the distances k - 0.5.
      const double pf = static_cast<double>(pi) * f;
      pr[i - 1] = static_cast<float>(static_cast<double>(p) * cos_f(pf));
      pim[i - 1] = static_cast<float>(-static_cast<double>(p) * sin_f(pf));
      if (i > n / 2 + 1) {
        pr[i - 1] = -pr[i - 1];
        pim[i - 1] = -pim[i - 1];
      }
    }
  }

  // Direct inverse transform at the nh distances from the centre.
  const float step = static_cast<float>(static_cast<double>(t) / fn);
  chebyshev_transform(isa, {n, nh, parity, step, pr.data(), pim.data(), w.data()});

  // Normalise to 1 at the centre; DP cancels here.
  const float r0 = w[0];
  for (int32_t k = 1; k <= nh; ++k) w[k - 1] = static_cast<float>(static_cast<double>(w[k - 1]) / r0);
}

ChebyshevFit chebyshev_fit(int32_t param_n, int32_t window_n, float df) {
  if (!(df > 0.0f)) return ChebyshevFit::TooNarrow;
  if (!(df < 0.5f)) return ChebyshevFit::TooWide;

  // DP = 1/(cosh(C1) - 1) for both lengths: the parameters' DP is the one
  // reported and scaled into the samples, the window length's C1 is the
  // largest cosh argument of the samples.
  double dp_param = 0.0;
  for (const int32_t n : {param_n, window_n}) {
    const float c1 = chebyshev_c1(n, df);
    if (c1 < 0.0f) return ChebyshevFit::TooNarrow;
    const double ch = std::cosh(static_cast<double>(c1));
    if (!(ch <= FLT_MAX)) return ChebyshevFit::TooWide;
    const double denom = static_cast<double>(static_cast<float>(ch)) - 1.0;
    if (!(denom > 0.0)) return ChebyshevFit::TooNarrow;
    const double dp = 1.0 / denom;
    if (dp > FLT_MAX) return ChebyshevFit::TooNarrow;
    if (!normal_float(dp)) return ChebyshevFit::TooWide;
    if (n == param_n) dp_param = static_cast<float>(dp);
  }

  // The window's first sample, at X = X0, is its largest: DP*cosh(C2*acosh(X0)),
  // and the transform adds up to N samples of that size.
  const ChebyshevParameters par = chparm(param_n, df);
  if (!std::isfinite(par.x0)) return ChebyshevFit::TooWide;
  const double a = (static_cast<double>(par.x0) + 1.0) / 2.0;
  const double b = (static_cast<double>(par.x0) - 1.0) / 2.0;
  const float a_f = static_cast<float>(a);
  const float b_f = static_cast<float>(b);
  const float x1 = static_cast<float>(static_cast<double>(a_f) + b_f);
  if (!std::isfinite(x1)) return ChebyshevFit::TooWide;
  if (x1 > 1.0f) {
    const float c2 = static_cast<float>(static_cast<double>(window_n - 1) / 2.0);
    const float arg = static_cast<float>(static_cast<double>(c2) * acoshr(x1));
    const double ch = std::cosh(static_cast<double>(arg));
    if (!(ch <= FLT_MAX)) return ChebyshevFit::TooWide;
    const double p = dp_param * static_cast<double>(static_cast<float>(ch));
    if (!(p * window_n <= FLT_MAX)) return ChebyshevFit::TooWide;
  }
  return ChebyshevFit::Fits;
}

float chebyshev_largest_width(int32_t param_n, int32_t window_n) {
  // Widths that are not too wide form an interval from the grid's start:
  // bisect for its last point, then step down over any rounding ripple.
  int32_t lo = 1;
  int32_t hi = kGridEnd;
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (chebyshev_fit(param_n, window_n, grid_width(mid)) == ChebyshevFit::TooWide) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  while (lo > 1 && chebyshev_fit(param_n, window_n, grid_width(lo)) == ChebyshevFit::TooWide) --lo;
  return grid_width(lo);
}

float chebyshev_smallest_width(int32_t param_n, int32_t window_n) {
  int32_t lo = 0;  // 0 is too narrow
  int32_t hi = kGridEnd - 1;
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (chebyshev_fit(param_n, window_n, grid_width(mid)) == ChebyshevFit::TooNarrow) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  while (hi < kGridEnd - 1 && chebyshev_fit(param_n, window_n, grid_width(hi)) == ChebyshevFit::TooNarrow) {
    ++hi;
  }
  return grid_width(hi);
}

}  // namespace narvok
