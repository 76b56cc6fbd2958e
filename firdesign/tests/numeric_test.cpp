// The numerical cores of firdesign against independent references: a
// dense long-double solve in the cosine basis, scipy's firls and windows
// (numbers computed once), a brute-force scan of the response.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/error_free.hpp"
#include "firdesign/dat_file.hpp"
#include "firdesign/design.hpp"
#include "firdesign/exact_moments.hpp"
#include "firdesign/exact_toeplitz.hpp"
#include "firdesign/least_squares.hpp"
#include "firdesign/linear_phase.hpp"
#include "firdesign/measure.hpp"
#include "firdesign/windows.hpp"

namespace firdesign {
namespace {

double max_abs(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::abs(x));
  return m;
}

// The even-symmetric least-squares problem in its own basis, A(f) =
// sum a_k cos(2 pi t_k f), t_k = k (type I) or k + 1/2 (type II): the
// normal matrix (C(t_j - t_k) + C(t_j + t_k)) / 2, C(t) = sum W int cos(2 pi
// t f), is Toeplitz plus Hankel; every integral (the plain primitive) and
// the Cholesky solve in long double.
std::vector<double> dense_even(const std::vector<DesignBand>& bands, int32_t length) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const bool odd = length % 2 == 1;
  const auto count = static_cast<size_t>((length + 1) / 2);
  const auto t = [&](size_t k) { return static_cast<long double>(k) + (odd ? 0.0L : 0.5L); };
  // sum W int a(f) cos(w f) df = [a(f) sin(w f)/w + slope cos(w f)/w^2] from lo to hi, w = 2 pi t.
  const auto moment = [&](long double time, bool with_amplitude) {
    long double sum = 0.0L;
    for (const DesignBand& b : bands) {
      const long double lo = b.lo, hi = b.hi;
      const long double a_lo = with_amplitude ? b.amp_lo : 1.0L, a_hi = with_amplitude ? b.amp_hi : 1.0L;
      if (time == 0.0L) {
        sum += b.weight * 0.5L * (a_lo + a_hi) * (hi - lo);
        continue;
      }
      const long double w = 2.0L * pi * time, slope = (a_hi - a_lo) / (hi - lo);
      const auto primitive = [&](long double f, long double a) {
        return a * std::sin(w * f) / w + slope * std::cos(w * f) / (w * w);
      };
      sum += b.weight * (primitive(hi, a_hi) - primitive(lo, a_lo));
    }
    return sum;
  };
  const size_t n = count;
  std::vector<long double> q(n * n), y(n);
  for (size_t j = 0; j < n; ++j) {
    y[j] = moment(t(j), true);
    for (size_t k = 0; k < n; ++k)
      q[j * n + k] = 0.5L * (moment(t(j) - t(k), false) + moment(t(j) + t(k), false));
  }
  for (size_t j = 0; j < n; ++j) {  // Cholesky, in place
    for (size_t k = 0; k < j; ++k) {
      long double s = q[j * n + k];
      for (size_t i = 0; i < k; ++i) s -= q[j * n + i] * q[k * n + i];
      q[j * n + k] = s / q[k * n + k];
    }
    long double s = q[j * n + j];
    for (size_t i = 0; i < j; ++i) s -= q[j * n + i] * q[j * n + i];
    q[j * n + j] = std::sqrt(s);
  }
  for (size_t j = 0; j < n; ++j) {
    for (size_t i = 0; i < j; ++i) y[j] -= q[j * n + i] * y[i];
    y[j] /= q[j * n + j];
  }
  for (size_t j = n; j-- > 0;) {
    for (size_t i = j + 1; i < n; ++i) y[j] -= q[i * n + j] * y[i];
    y[j] /= q[j * n + j];
  }
  std::vector<double> h(static_cast<size_t>(length));
  const auto half = static_cast<size_t>(length / 2);
  for (size_t k = 0; k < n; ++k) {
    const auto v = static_cast<double>(odd && k == 0 ? y[0] : 0.5L * y[k]);
    if (odd) {
      h[half - k] = h[half + k] = v;
    } else {
      h[half - 1 - k] = h[half + k] = v;
    }
  }
  return h;
}

TEST(LeastSquares, MatchesADenseLongDoubleSolveOfTheCosineBasis) {
  struct Case {
    int32_t length;
    std::vector<DesignBand> bands;
  };
  // Narrow gaps, and wide ones (N df = 6 to 8, condition numbers of 1e7
  // to 4e9) as far as a long-double reference holds 1e-9 itself: rounded
  // to double, entries of such systems moved the taps by up to 2e-8.
  const std::vector<Case> cases = {
      {61, {{0.0, 0.2, 1.0, 1.0, 1.0, false}, {0.23, 0.5, 0.0, 0.0, 10.0, false}}},
      {401,
       {{0.0, 0.1, 1.0, 1.0, 1.0, false},
        {0.102, 0.3, 0.0, 0.0, 3.0, false},
        {0.303, 0.5, 0.5, 0.2, 1.0, false}}},
      {2000, {{0.0, 0.2, 1.0, 1.0, 1.0, false}, {0.2015, 0.5, 0.0, 0.0, 1.0, false}}},
      {201, {{0.0, 0.2, 1.0, 1.0, 1.0, false}, {0.24, 0.5, 0.0, 0.0, 1.0, false}}},
      {400,
       {{0.0, 0.1, 1.0, 1.0, 1.0, false},
        {0.115, 0.3, 0.0, 0.0, 3.0, false},
        {0.315, 0.5, 0.5, 0.2, 1.0, false}}},
      {1000, {{0.0, 0.1, 1.0, 1.0, 1.0, false}, {0.107, 0.5, 0.0, 0.0, 10.0, false}}},
      {1200, {{0.0, 0.2, 1.0, 1.0, 1.0, false}, {0.2058, 0.5, 0.0, 0.0, 1.0, false}}},
  };
  for (const Case& c : cases) {
    const SolveResult r = least_squares_taps(c.bands, c.length, Symmetry::Even);
    ASSERT_EQ(r.solution.size(), static_cast<size_t>(c.length));
    const std::vector<double> reference = dense_even(c.bands, c.length);
    double err = 0.0;
    for (size_t i = 0; i < reference.size(); ++i) err = std::max(err, std::abs(r.solution[i] - reference[i]));
    EXPECT_LT(err / max_abs(reference), 1e-9) << c.length;
    EXPECT_TRUE(r.verified()) << c.length;
  }
}

// Gaps too wide for a long-double reference, against a solve in 90
// digits (mpmath, the cosine basis as above; taps and each band's worst
// deviation computed once). N df = 14.4 (kappa about 1e19): the taps to
// 1e-9 and the bands' deviations; refined in double the taps came out 10
// to 50 per cent off, the bands' deviations 2e-7 where the optimum's are
// 1.2e-11. N df = 19.5: beyond any precision the solver has, the taps are
// not determined by the bands (they move by kappa times the entries'
// rounding), so only the response holds: the bands' deviations within the
// reach of the solve's ridge (the optimum's: 5e-17; refined in double,
// 1e-7) and no bump in the gap (a solve without a ridge put a gain of 45
// there).
TEST(LeastSquares, WideGapsMatchAHighPrecisionSolve) {
  struct Case {
    int32_t length;
    double edge, stop;
    std::vector<std::pair<size_t, double>> taps;  // empty: not determined
    double pass, stop_deviation;                  // the optimum's worst deviations
  };
  const std::vector<Case> cases = {
      {61,
       0.1,
       0.33,
       {{0, 1.4649918273399346e-8},
        {5, 4.0425874170643149e-6},
        {15, 0.0016758535959745209},
        {29, 0.30699623301852169},
        {30, 0.42823101273187521}},
       1.21209e-11,
       1.22735e-11},
      {120,
       0.1,
       0.22,
       {{0, 2.4878022324696508e-10},
        {5, -3.5609001939210354e-8},
        {15, 4.2249102625443243e-6},
        {59, 0.30619719625098348}},
       3.79421e-11,
       4.17625e-11},
      {61, 0.1, 0.42, {}, 5.34787e-17, 2.12869e-17},
  };
  for (const Case& c : cases) {
    const std::vector<DesignBand> bands = {{0.0, c.edge, 1.0, 1.0, 1.0, false},
                                           {c.stop, 0.5, 0.0, 0.0, 1.0, false}};
    const SolveResult r = least_squares_taps(bands, c.length, Symmetry::Even);
    ASSERT_EQ(r.solution.size(), static_cast<size_t>(c.length)) << r.failure;
    EXPECT_TRUE(r.verified()) << c.length << " " << c.stop << ": response error " << r.response_error;
    const double largest = max_abs(r.solution);
    for (const auto& [i, v] : c.taps) EXPECT_NEAR(r.solution[i], v, 1e-9 * largest) << c.length << " " << i;
    if (!c.taps.empty()) {
      EXPECT_LT(r.tap_error, 1e-9) << c.length;
    }
    const std::vector<DesignBand> scan = {bands[0], {c.edge, c.stop, 0.0, 0.0, 1.0, false}, bands[1]};
    const std::vector<BandMeasure> m = measure(r.solution, Symmetry::Even, Phase::Linear, scan);
    const double floor = 1e-14;  // the ridge's reach: sqrt(1e-28) of the taps
    EXPECT_LT(m[0].worst_deviation, std::max(1.01 * c.pass, floor)) << c.length << " " << c.stop;
    EXPECT_LT(m[2].worst_deviation, std::max(1.01 * c.stop_deviation, floor)) << c.length << " " << c.stop;
    EXPECT_GT(m[0].worst_deviation, 0.99 * c.pass) << c.length << " " << c.stop;
    EXPECT_LT(m[1].worst_deviation, 1.01) << c.length << " " << c.stop;
  }
}

// The parts the wide gaps rest on, against 50-digit values (mpmath): the
// band integrals in double-double (a long filter's angle, a narrow band, a
// slope), and the sliced FFT product against the direct double-double sum.
TEST(LeastSquares, DoubleDoubleEntriesAndExactProducts) {
  const auto near = [](DoubleDouble v, DoubleDouble ref) {
    const DoubleDouble d = v - ref;
    return std::abs(d.hi) <= 1e-31 * std::abs(ref.hi) + 1e-40;
  };
  struct Moment {
    bool cosine;
    double lo, hi, a_lo, a_hi;
    int64_t m;
    DoubleDouble value;
  };
  for (const Moment& t : std::vector<Moment>{
           {true, 0.1, 0.33, 1.0, 1.0, 120, {-0.002522755762135524, 1.7231179913098593e-19}},
           {true, 0.2, 0.2015, 1.0, 1.0, 3998, {-2.2851228452418856e-07, 1.1472980271710843e-23}},
           {true, 0.368, 0.494, 0.0, 1.0, -35, {-0.006978113538299893, -2.3170063787816975e-19}},
           {true, 0.0004305, 0.0006, 0.5, 0.2, 23219, {-4.877842936047546e-07, -4.577031118097954e-23}},
           {false, 0.05, 0.45, 1.0, 1.0, 131071, {-2.018725168172865e-06, -1.4808844131779214e-22}},
           {false, 0.368, 0.494, 0.0, 1.0, 35, {0.004813786426810116, -1.838840074367438e-19}}}) {
    const DoubleDouble v = t.cosine ? cos_moment_dd(t.lo, t.hi, t.a_lo, t.a_hi, t.m)
                                    : sin_moment_dd(t.lo, t.hi, t.a_lo, t.a_hi, t.m);
    EXPECT_TRUE(near(v, t.value)) << t.lo << " " << t.hi << " " << t.m << ": " << v.hi << " " << v.lo;
  }
  // The product: entries with low parts and magnitudes spread over 1e-6,
  // at sizes below and at a power of two, and one long enough for narrower slices.
  for (size_t n : {1u, 5u, 64u, 3000u}) {
    std::vector<DoubleDouble> column(n);
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i) {
      const double v = std::sin(1.0 + 0.37 * static_cast<double>(i)) / (1.0 + 0.1 * static_cast<double>(i));
      column[i] = dsp::exact_sum(v, v * 1.1e-17);
      x[i] = std::cos(0.7 * static_cast<double>(i)) * (i % 7 == 0 ? 1e-6 : 1.0);
    }
    std::vector<double> rounded = x;
    const std::vector<DoubleDouble> y = ExactToeplitzProduct(column)(rounded);
    double scale = 0.0;
    for (size_t i = 0; i < n; ++i) {
      EXPECT_LE(std::abs(rounded[i] - x[i]), 0x1p-64) << n << " " << i;
      scale = std::max(scale, std::abs(column[i].hi));
    }
    for (size_t i = 0; i < n; i += (n > 100 ? 37 : 1)) {
      DoubleDouble direct;
      for (size_t k = 0; k < n; ++k) direct += column[i > k ? i - k : k - i] * DoubleDouble(rounded[k]);
      EXPECT_LE(std::abs((y[i] - direct).hi), 1e-31 * scale * static_cast<double>(n)) << n << " " << i;
    }
  }
}

TEST(LeastSquares, MatchesScipyFirls) {
  // scipy.signal.firls(101, [0, 0.4, 0.5, 1], [1, 1, 0, 0]) (Nyquist 1).
  const SolveResult r = least_squares_taps(
      {{0.0, 0.2, 1.0, 1.0, 1.0, false}, {0.25, 0.5, 0.0, 0.0, 1.0, false}}, 101, Symmetry::Even);
  ASSERT_EQ(r.solution.size(), 101u);
  const std::vector<std::pair<size_t, double>> reference = {{0, 2.0839274769077985e-05},
                                                            {10, 9.489029341053918e-06},
                                                            {25, -0.003391271297042411},
                                                            {49, 0.3139430623317013},
                                                            {50, 0.450116335721988}};
  for (const auto& [i, v] : reference) EXPECT_NEAR(r.solution[i], v, 1e-9 * 0.45) << i;
}

// The product by circulant embedding against the O(N^2) sum, at sizes
// where the embedding is and is not the smallest power of two.
TEST(LeastSquares, ToeplitzProductByFftMatchesTheDirectSum) {
  for (size_t n : {1u, 2u, 5u, 64u, 65u}) {
    std::vector<double> column(n), x(n);
    for (size_t i = 0; i < n; ++i) column[i] = 1.0 / (1.0 + static_cast<double>(i)), x[i] = std::cos(0.7 * i);
    const std::vector<double> y = ToeplitzProduct(column)(x);
    for (size_t i = 0; i < n; ++i) {
      double direct = 0.0;
      for (size_t k = 0; k < n; ++k) direct += column[i > k ? i - k : k - i] * x[k];
      EXPECT_NEAR(y[i], direct, 1e-13 * n) << n << " " << i;
    }
  }
}

// Long filters with narrow transitions are ill-conditioned beyond what
// Levinson's recursion holds: it broke down at 10,000 taps (and with a
// ridge gave a gain of 31 in the transition), and at 1,000 taps gave a
// residual of 8e-11 with taps of norm 330. The refined solve reaches its
// residual, the gain stays near 1 over the transition and the bands hold
// their least-squares deviation (1.6e-14; refined in double on a ridge,
// 7e-8); a well-conditioned system keeps Levinson's taps bit for bit,
// unrefined.
TEST(LeastSquares, IllConditionedSystemsAreRefinedToTheirResidual) {
  struct Case {
    int32_t length;
    double edge, stop;
    bool refined;
    double deviation;
  };
  const std::vector<Case> cases = {
      {10000, 0.1, 0.102, true, 1e-12},
      {1000, 0.1, 0.12, true, 1e-12},
      {2000, 0.2, 0.2015, false, 1e-2},
      {61, 0.2, 0.23, false, 0.1},
  };
  for (const Case& c : cases) {
    const std::vector<DesignBand> bands = {{0.0, c.edge, 1.0, 1.0, 1.0, false},
                                           {c.stop, 0.5, 0.0, 0.0, 1.0, false}};
    const SolveResult r = least_squares_taps(bands, c.length, Symmetry::Even);
    ASSERT_EQ(r.solution.size(), static_cast<size_t>(c.length)) << r.failure;
    EXPECT_TRUE(r.verified()) << c.length << " residual " << r.residual;
    EXPECT_LE(r.residual, SolveResult::kLeastSquaresResidual);
    EXPECT_EQ(r.refinements > 0, c.refined) << c.length;
    // The transition measured as a band of amplitude 0: its worst
    // deviation is the largest gain there.
    const std::vector<DesignBand> scan = {bands[0], {c.edge, c.stop, 0.0, 0.0, 1.0, false}, bands[1]};
    const std::vector<BandMeasure> m = measure(r.solution, Symmetry::Even, Phase::Linear, scan);
    EXPECT_LT(m[1].worst_deviation, 1.01) << c.length;
    EXPECT_LT(m[0].worst_deviation, c.deviation) << c.length;
    EXPECT_LT(m[2].worst_deviation, c.deviation) << c.length;
    if (!c.refined) {
      const ToeplitzSystem s = normal_equations(bands, c.length, Symmetry::Even);
      const SolveResult plain = solve_toeplitz(s.column, s.rhs);
      ASSERT_EQ(plain.solution.size(), r.solution.size());
      for (size_t i = 0; i < r.solution.size(); ++i) {
        const double mirrored = 0.5 * (plain.solution[i] + plain.solution[r.solution.size() - 1 - i]);
        EXPECT_EQ(r.solution[i], mirrored) << c.length << " " << i;
      }
    }
  }
}

// One band sloping to 1 just below the forced zero of type II at 0.5,
// everything below it free: the exact solution has taps of 1e9 and more,
// beyond the reach of the smallest ridge the solve can take, its response
// is estimated some 5e-3 off, and the design says so instead of passing as
// done.
TEST(LeastSquares, AnUnverifiedSolveIsAWarning) {
  dsp::FirBand slope;
  slope.lo = 0.368, slope.hi = 0.494, slope.amp_lo = 0.0, slope.amp_hi = 1.0, slope.weight = 13.72;
  Request r;
  r.length = 36;
  r.method = Method::LeastSquares;
  r.spec.bands = {slope};
  const Design d = design(r);
  ASSERT_EQ(d.taps.size(), 36u) << d.failure;
  EXPECT_FALSE(d.converged());
  ASSERT_EQ(d.warnings.size(), 1u);
  EXPECT_NE(d.warnings[0].find("Warning: the least-squares solve did not reach its accuracy (its response "),
            std::string::npos)
      << d.warnings[0];
}

TEST(Windows, MatchScipy) {
  // scipy.signal.windows: kaiser(51, 0.1102 (60 - 8.7)), chebwin(51, 60), chebwin(50, 80), hamming(51).
  const auto kaiser = window(WindowType::Kaiser, 51, 60.0);  // beta 0.1102 (60 - 8.7) = 5.65326
  EXPECT_NEAR(kaiser[0], 0.020388000239333876, 1e-14);
  EXPECT_NEAR(kaiser[10], 0.36357329880547473, 1e-14);
  EXPECT_DOUBLE_EQ(kaiser[25], 1.0);
  const auto cheb = window(WindowType::Chebyshev, 51, 60.0);
  EXPECT_NEAR(cheb[0], 0.021390205402765823, 1e-12);
  EXPECT_NEAR(cheb[10], 0.30417953008160964, 1e-12);
  const auto cheb_even = window(WindowType::Chebyshev, 50, 80.0);
  EXPECT_NEAR(cheb_even[0], 0.002767542162798944, 1e-12);
  EXPECT_NEAR(cheb_even[10], 0.20549904758857077, 1e-12);
  EXPECT_NEAR(cheb_even[24], 1.0, 1e-12);
  const auto hamming = window(WindowType::Hamming, 51, 0.0);
  EXPECT_NEAR(hamming[0], 0.08, 1e-15);
  EXPECT_NEAR(hamming[10], 0.3978521825875243, 1e-15);
}

TEST(Angles, ReducedExactlyForLongFilters) {
  // m f / 2 for m near 2^17 and an f with every bit set: against long double.
  const double f = 0.1234567890123456789;
  for (int64_t m : {1LL, 3LL, 131071LL, -131071LL, 262143LL}) {
    const Turns t = half_turns(m, f);
    const long double exact = static_cast<long double>(m) * f / 2.0L;
    EXPECT_NEAR(static_cast<double>(exact - t.whole), t.fraction, 1e-15) << m;
  }
}

// The measure against a brute-force scan of 200,001 points per band.
TEST(Measure, FindsEveryBandsWorstPoint) {
  const std::vector<DesignBand> bands = {{0.0, 0.2, 1.0, 1.0, 1.0, false}, {0.25, 0.5, 0.0, 0.0, 1.0, false}};
  for (int32_t length : {31, 60}) {
    const SolveResult r = least_squares_taps(bands, length, Symmetry::Even);
    const std::vector<BandMeasure> m = measure(r.solution, Symmetry::Even, Phase::Linear, bands);
    for (size_t b = 0; b < bands.size(); ++b) {
      double worst = 0.0;
      for (int i = 0; i <= 20000; ++i) {
        const double f = bands[b].lo + (bands[b].hi - bands[b].lo) * i / 20000.0;
        worst = std::max(worst, std::abs(amplitude_at(r.solution, Symmetry::Even, f) - bands[b].amp_lo));
      }
      EXPECT_GE(m[b].worst_deviation, worst * (1.0 - 1e-9));
      EXPECT_LE(20.0 * std::log10(m[b].worst_deviation / worst), 0.001) << length << " band " << b;
      EXPECT_GE(m[b].deviation_bound, m[b].worst_deviation);
      EXPECT_LE(20.0 * std::log10(m[b].deviation_bound / worst), kDecisionDb) << length << " band " << b;
    }
  }
}

Request plain(int32_t length, std::vector<dsp::FirBand> bands) {
  Request r;
  r.length = length;
  r.method = Method::LeastSquares;
  r.spec.bands = std::move(bands);
  return r;
}

dsp::FirBand band(double lo, double hi, double a) {
  dsp::FirBand b;
  b.lo = lo, b.hi = hi, b.amp_lo = b.amp_hi = a;
  return b;
}

// Peaks between grid points, against a dense scan in long double: the
// type II filter of 64 taps whose amplitude is the Dirichlet kernel
// sum cos(2 pi (k - 1/2) (f - f0)) + cos(2 pi (k - 1/2) (f + f0)),
// k = 1 .. 32, with f0 placed so that its peak falls between two points of
// the 1,024-point grid, where the grid alone is 0.014 dB low; and an
// equiripple lowpass whose stopband is 1e-5 of its passband (the bound's
// remainder scales with the whole amplitude).
TEST(Measure, ProvesPeaksBetweenGridPointsWithinAHundredthOfADecibel) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const double f0 = 0.1004443359375;
  std::vector<double> kernel(64);
  for (int k = 1; k <= 32; ++k)
    kernel[static_cast<size_t>(31 + k)] = kernel[static_cast<size_t>(32 - k)] =
        std::cos(2.0 * M_PI * (k - 0.5) * f0);
  Request lowpass;
  lowpass.length = 61;
  lowpass.spec.bands = {band(0, 0.1, 1), band(0.15, 0.5, 0)};
  lowpass.spec.bands[1].weight = 1e4;
  const Design d = design(lowpass);
  ASSERT_FALSE(d.taps.empty()) << d.failure;
  struct Case {
    std::vector<double> h;
    DesignBand band;
    bool off_grid;  // the grid alone misses by more than the decision
  };
  for (const Case& c : {Case{kernel, {0.05, 0.15, 0.0, 0.0, 1.0, false}, true},
                        Case{d.taps, {0.15, 0.5, 0.0, 0.0, 1.0, false}, false}}) {
    const size_t n = c.h.size();
    const auto amplitude = [&](long double f) {
      long double a = 0.0L;
      for (size_t i = 0; i < n; ++i) a += c.h[i] * std::cos(2.0L * pi * f * (i - 0.5L * (n - 1)));
      return a;
    };
    const BandMeasure m = measure(c.h, Symmetry::Even, Phase::Linear, {c.band})[0];
    long double truth = 0.0L, grid = 0.0L;
    for (int i = 0; i <= 20000; ++i)
      truth = std::max(truth, std::abs(amplitude(c.band.lo + (c.band.hi - c.band.lo) * i / 20000.0L)));
    for (int k = 0; k <= 512; ++k)
      if (k / 1024.0 >= c.band.lo && k / 1024.0 <= c.band.hi)
        grid = std::max(grid, std::abs(amplitude(k / 1024.0L)));
    const double t = static_cast<double>(truth);
    if (c.off_grid) {
      EXPECT_GT(20.0 * std::log10(t / static_cast<double>(grid)), kDecisionDb);
    }
    EXPECT_LE(std::abs(20.0 * std::log10(m.worst_deviation / t)), kDecisionDb) << n;
    EXPECT_GE(m.deviation_bound, t * (1.0 - 1e-9)) << n;
    EXPECT_LE(20.0 * std::log10(m.deviation_bound / t), kDecisionDb) << n;
  }
}

// Near double's rounding the measure is the stored taps' own: their worst
// deviation (and weighted error) against a dense scan in long double, to a
// few 1e-17, where an FFT in double is off by some 4e-16. The designs sit
// at 1e-16 to 1e-14: a type I lowpass, a type IV differentiator (a sloped
// band, weight 1/f) and a type III Hilbert transformer.
TEST(Measure, DeepBandsAreTheTapsOwnToAFew1e17) {
  const long double pi = 3.141592653589793238462643383279502884L;
  struct Case {
    int32_t length;
    Kind kind;
    std::vector<dsp::FirBand> bands;
  };
  for (const Case& c :
       {Case{391, Kind::Plain, {band(0, 0.2, 1), band(0.25, 0.5, 0)}},
        Case{40, Kind::Differentiator, {band(0.0, 0.3, 1)}}, Case{101, Kind::Hilbert, {band(0.1, 0.4, 1)}}}) {
    Request r;
    r.length = c.length;
    r.kind = c.kind;
    r.spec.bands = c.bands;
    const Design d = design(r);
    ASSERT_FALSE(d.taps.empty()) << d.failure;
    const Symmetry symmetry = c.kind == Kind::Plain ? Symmetry::Even : Symmetry::Odd;
    const size_t n = d.taps.size();
    const auto amplitude = [&](long double f) {
      long double a = 0.0L;
      for (size_t i = 0; i < n; ++i) {
        const long double t = 2.0L * pi * f * (0.5L * (n - 1) - i);
        a += d.taps[i] * (symmetry == Symmetry::Even ? std::cos(t) : std::sin(t));
      }
      return a;
    };
    const std::vector<BandMeasure> m = measure(d.taps, symmetry, Phase::Linear, d.bands);
    for (size_t k = 0; k < d.bands.size(); ++k) {
      const DesignBand& b = d.bands[k];
      long double worst = 0.0L, weighted = 0.0L;
      const long double lo = b.lo, width = static_cast<long double>(b.hi) - lo;
      const long double rise = static_cast<long double>(b.amp_hi) - b.amp_lo;
      for (int i = 0; i <= 4000; ++i) {  // a peak between two points is at most 2e-18 above them
        const long double f = i == 4000 ? b.hi : lo + width * i / 4000.0L;
        const long double e = std::abs(amplitude(f) - (b.amp_lo + rise * (f - lo) / width));
        worst = std::max(worst, e);
        if (f > 0.0L) weighted = std::max(weighted, e * b.weight / (b.weight_over_f ? f : 1.0L));
      }
      const double truth = static_cast<double>(worst), slack = 1e-17 + 1.2e-3 * truth;
      ASSERT_LT(truth, 1e-13) << c.length;
      EXPECT_NEAR(m[k].worst_deviation, truth, slack) << c.length << " band " << k;
      EXPECT_NEAR(m[k].worst_weighted, static_cast<double>(weighted), 1e-17 + 1.2e-3 * weighted) << c.length;
      EXPECT_GE(m[k].deviation_bound, truth - 1e-18) << c.length;
    }
  }
}

// [0, .2], [.25, .5] down the rounding of double: where the exchange
// converged, the stored taps measured keep the printed bracket within
// 0.1 dB and the design warns of nothing; at 601 taps the optimum lies
// below the rounding of double, and the warning says so.
TEST(Equiripple, BracketHoldsDownToTheRoundingOfDouble) {
  for (const int32_t length : {301, 365, 391, 601}) {
    Request r;
    r.length = length;
    r.spec.bands = {band(0, 0.2, 1), band(0.25, 0.5, 0)};
    const Design d = design(r);
    ASSERT_FALSE(d.taps.empty()) << d.failure;
    ASSERT_TRUE(d.optimum);
    std::string warnings;
    for (const std::string& w : d.warnings) warnings += w + "\n";
    if (length < 601) {
      EXPECT_TRUE(d.converged()) << length << ": " << warnings;
      EXPECT_LE(d.optimum->gap_db(), kOptimumToleranceDb) << length;
    } else {
      EXPECT_FALSE(d.converged());
      EXPECT_NE(warnings.find("rounding of double"), std::string::npos) << warnings;
    }
  }
}

TEST(Refusal, NamesTheBandAndTheRule) {
  struct Case {
    int32_t length;
    Symmetry symmetry;
    std::vector<dsp::FirBand> bands;
    const char* says;
  };
  const std::vector<Case> cases = {
      {40,
       Symmetry::Even,
       {band(0, 0.2, 0), band(0.3, 0.5, 1)},
       "band 2 asks for a non-zero amplitude at FS/2"},
      {41, Symmetry::Odd, {band(0, 0.2, 1)}, "band 1 asks for a non-zero amplitude at 0"},
      {40, Symmetry::Odd, {band(0, 0.2, 1)}, "(type IV)"},
      {41, Symmetry::Odd, {band(0.1, 0.5, 1)}, "type III"},
      {131073, Symmetry::Even, {band(0, 0.2, 1)}, "outside 3 to 131072"},
  };
  for (const Case& c : cases) {
    Request r = plain(c.length, c.bands);
    r.symmetry = c.symmetry;
    const Design d = design(r);
    EXPECT_TRUE(d.taps.empty());
    EXPECT_NE(d.failure.find(c.says), std::string::npos) << d.failure;
  }
}

// Every kind and symmetry, by least squares and a window: the design meets
// its band closely and keeps the sign conventions of the README.
TEST(Kinds, EachTypeAndKindKeepsItsConvention) {
  struct Case {
    int32_t length;
    Symmetry symmetry;
    Kind kind;
    std::vector<dsp::FirBand> bands;
    double deviation;
  };
  const std::vector<Case> cases = {
      {61, Symmetry::Even, Kind::Plain, {band(0, 0.2, 1), band(0.3, 0.5, 0)}, 1e-4},
      {60, Symmetry::Even, Kind::Plain, {band(0, 0.2, 1), band(0.3, 0.5, 0)}, 1e-4},
      {61, Symmetry::Odd, Kind::Plain, {band(0.1, 0.4, 1)}, 1e-4},
      {60, Symmetry::Odd, Kind::Plain, {band(0.1, 0.5, 1)}, 1e-4},
      {61, Symmetry::Odd, Kind::Hilbert, {band(0.05, 0.45, 1)}, 1e-3},
      {31, Symmetry::Odd, Kind::Differentiator, {band(0.0, 0.4, 1)}, 1e-3},
  };
  for (const Case& c : cases) {
    for (Method method : {Method::LeastSquares, Method::Window}) {
      Request r = plain(c.length, c.bands);
      r.symmetry = c.symmetry;
      r.kind = c.kind;
      r.method = method;
      r.window = WindowType::Kaiser;
      r.window_attenuation = 80.0;
      const Design d = design(r);
      ASSERT_EQ(d.taps.size(), static_cast<size_t>(c.length)) << d.failure;
      if (method == Method::LeastSquares) {
        for (const BandMeasure& m : d.measured) EXPECT_LT(m.worst_deviation, c.deviation) << c.length;
      }
      const size_t n = d.taps.size();
      for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(d.taps[i], c.symmetry == Symmetry::Even ? d.taps[n - 1 - i] : -d.taps[n - 1 - i]);
      }
      const size_t mid = n / 2;
      // -j sign(f): h(M + 1) = 2 / pi > 0. j omega: h(M - 1) > 0 > h(M + 1).
      if (c.kind == Kind::Hilbert) {
        EXPECT_NEAR(d.taps[mid + 1], 2.0 / 3.141592653589793, 0.02);
      }
      if (c.kind == Kind::Differentiator) {
        EXPECT_NEAR(d.taps[mid - 1], 1.0, 0.1);
      }
    }
  }
}

TEST(Variants, HalfBandAndMinimumPhase) {
  Request h = plain(43, {band(0, 0.2, 1), band(0.3, 0.5, 0)});
  h.halfband = true;
  const Design d = design(h);
  ASSERT_EQ(d.taps.size(), 43u) << d.failure;
  for (size_t i = 0; i < 43; ++i) {
    if (i != 21 && (i % 2) == 1) {
      EXPECT_EQ(d.taps[i], 0.0) << i;
    }
  }
  EXPECT_EQ(d.taps[21], 0.5);
  EXPECT_NEAR(d.measured[0].worst_deviation, d.measured[1].worst_deviation, 1e-12);

  Request m = plain(40, {band(0, 0.2, 1), band(0.3, 0.5, 0)});
  m.minimum_phase = true;
  const Design p = design(m);
  ASSERT_EQ(p.taps.size(), 40u) << p.failure;
  EXPECT_GT(*p.measured[1].attenuation_db, 50.0);
  EXPECT_LT(*p.measured[0].ripple_db, 0.01);
  // Minimum phase: the energy comes first (more than half in the first eighth).
  double head = 0.0, all = 0.0;
  for (size_t i = 0; i < p.taps.size(); ++i) (i < 5 ? head : all) += p.taps[i] * p.taps[i];
  EXPECT_GT(head, all);
}

TEST(LengthSearch, SmallestLengthThatMeetsTheTargets) {
  Request r = plain(0, {band(0, 0.2, 1), band(0.25, 0.5, 0)});
  r.length.reset();
  r.spec.bands[0].target = dsp::FirBand::Target::Ripple, r.spec.bands[0].target_db = 0.1;
  r.spec.bands[1].target = dsp::FirBand::Target::Attenuation, r.spec.bands[1].target_db = 60.0;
  const Design d = design(r);
  ASSERT_FALSE(d.taps.empty()) << d.failure;
  EXPECT_TRUE(d.converged());
  EXPECT_NE(d.length_reason.find("Kaiser's estimate"), std::string::npos);
  // One tap fewer of either parity misses.
  for (int32_t shorter : {d.length - 1, d.length - 2}) {
    Request s = r;
    const Design e = design_at(s, shorter);
    bool missed = false;
    for (const std::string& w : e.warnings) missed = missed || w.find("misses") != std::string::npos;
    EXPECT_TRUE(missed) << shorter;
  }
}

TEST(DatFile, HeaderAndSeventeenDigits) {
  Request r = plain(3, {band(0, 0.5, 1)});
  r.method = Method::Window;
  r.window = WindowType::Rectangular;
  Design d;
  d.taps = {0.1, -1.0 / 3.0, 1e-300};
  const std::string text = dat_text(r, d, true);
  EXPECT_EQ(text,
            "# program = firdesign\r\n# method = window\r\n# window = rectangular\r\n# length = 3\r\n"
            "# symmetry = even\r\n# FS = 1\r\n"
            "# band 1 = 0.0000000000000000e+00 5.0000000000000000e-01 1.0000000000000000e+00 "
            "1.0000000000000000e+00 1.0000000000000000e+00\r\n"
            "# frequencies normalised to FS = 1, amplitudes linear, ripple and attenuation in dB\r\n"
            "# one tap per line, h(0) first\r\n"
            "1.0000000000000001e-01\r\n-3.3333333333333331e-01\r\n1.0000000000000000e-300\r\n");
}

}  // namespace
}  // namespace firdesign

namespace firdesign {
namespace {

// The optimum bracket on a table of equiripple designs: each within 0.1 dB
// of its optimum, no warning, and no worse than scipy.signal.remez on the
// same bands and weights (its largest weighted error on 20,001 points a
// band, computed once) nor than dravon (the largest deviation its check
// measures on its filter.dat) where they have the design.
TEST(Equiripple, BracketsItsOptimumOnATableOfDesigns) {
  struct Case {
    const char* name;
    int32_t length;
    Symmetry symmetry;
    Kind kind;
    bool halfband;
    std::vector<dsp::FirBand> bands;
    double scipy;   // 0: no reference
    double dravon;  // 0: no reference
  };
  const std::vector<Case> cases = {
      {"lowpass 101",
       101,
       Symmetry::Even,
       Kind::Plain,
       false,
       {band(0, .2, 1), band(.25, .5, 0)},
       5.270290694461583e-05,
       0.0},
      {"lowpass 61",
       61,
       Symmetry::Even,
       Kind::Plain,
       false,
       {band(0, .2, 1), band(.25, .5, 0)},
       0.0,
       0.001515397093101889},
      {"type II 60",
       60,
       Symmetry::Even,
       Kind::Plain,
       false,
       {band(0, .2, 1), band(.25, .5, 0)},
       0.0018426999562100067,
       0.0},
      {"type III 61",
       61,
       Symmetry::Odd,
       Kind::Plain,
       false,
       {band(.05, .2, 0), band(.25, .45, 1)},
       0.0014515342345323545,
       0.0},
      {"type IV 60", 60, Symmetry::Odd, Kind::Plain, false, {band(.05, .2, 0), band(.25, .5, 1)}, 0.0, 0.0},
      {"5 bands 128",
       128,
       Symmetry::Even,
       Kind::Plain,
       false,
       {band(0, .05, 0), band(.07, .15, 1), band(.17, .25, 0), band(.27, .35, 1), band(.37, .5, 0)},
       0.005258426517116285,
       0.005258380926579405},
      {"differentiator 31", 31, Symmetry::Odd, Kind::Differentiator, false, {band(0, .4, 1)}, 0.0, 0.0},
      {"half-band 43", 43, Symmetry::Even, Kind::Plain, true, {band(0, .2, 1), band(.3, .5, 0)}, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    Request r;
    r.length = c.length;
    r.symmetry = c.symmetry;
    r.kind = c.kind;
    r.halfband = c.halfband;
    r.spec.bands = c.bands;
    const Design d = design(r);
    ASSERT_EQ(d.taps.size(), static_cast<size_t>(c.length)) << c.name << ": " << d.failure;
    ASSERT_TRUE(d.optimum) << c.name;
    EXPECT_TRUE(d.converged()) << c.name << ": " << (d.warnings.empty() ? "" : d.warnings.front());
    EXPECT_LT(d.optimum->gap_db(), kOptimumToleranceDb) << c.name;
    EXPECT_LE(d.optimum->lower, d.optimum->upper) << c.name;
    if (c.scipy > 0.0) {
      EXPECT_LE(d.optimum->upper, c.scipy * (1.0 + 1e-9)) << c.name;
    }
    if (c.dravon > 0.0) {
      for (const BandMeasure& m : d.measured) EXPECT_LE(m.worst_deviation, c.dravon) << c.name;
    }
  }
}

// An equiripple length search passes over a length only on proof or on a
// measured miss, and the length it chooses meets every target.
TEST(Equiripple, LengthSearchMeetsTheTargetsAtTheSmallestLength) {
  Request r;
  r.spec.fs = 48000.0;
  r.spec.bands = {band(0, 8000, 1), band(10000, 24000, 0)};
  r.spec.bands[0].target = dsp::FirBand::Target::Ripple, r.spec.bands[0].target_db = 0.1;
  r.spec.bands[1].target = dsp::FirBand::Target::Attenuation, r.spec.bands[1].target_db = 80.0;
  const Design d = design(r);
  ASSERT_FALSE(d.taps.empty()) << d.failure;
  EXPECT_TRUE(d.converged());
  EXPECT_GE(*d.measured[1].attenuation_db, 80.0 - kTargetToleranceDb);
  for (int32_t shorter : {d.length - 1, d.length - 2}) {
    const Design e = design_at(r, shorter);
    bool missed = !e.failure.empty();
    for (const std::string& w : e.warnings) missed = missed || w.find("misses") != std::string::npos;
    EXPECT_TRUE(missed) << shorter;
  }
}

// A search that cannot meet is bounded and says why it stopped: 400 dB is
// below double's floor, so the exchange fails at every length near the
// estimate (both parities give up after three in a row); a window cannot
// reach 200 dB at any length (the ceiling, 64 estimates up).
TEST(LengthSearch, StopsAndSaysWhyWhenNoLengthMeets) {
  struct Case {
    Method method;
    double attenuation;
    const char* why;
    int32_t estimates;  // the longest length tried, in Kaiser's estimates
  };
  for (const Case& c : {Case{Method::Equiripple, 400.0, "the exchange did not converge at", 8},
                        Case{Method::Window, 200.0, "the search stops at", 64}}) {
    Request r;
    r.method = c.method;
    r.window = WindowType::Hamming;
    r.spec.bands = {band(0, 0.1, 1), band(c.method == Method::Window ? 0.15 : 0.3, 0.5, 0)};
    r.spec.bands[0].target = dsp::FirBand::Target::Ripple, r.spec.bands[0].target_db = 0.1;
    r.spec.bands[1].target = dsp::FirBand::Target::Attenuation, r.spec.bands[1].target_db = c.attenuation;
    const Design d = design(r);
    EXPECT_FALSE(d.converged());
    EXPECT_LE(d.length, c.estimates * std::max(1024 / c.estimates, estimated_length(r)));
    for (const char* parity : {"odd lengths: ", "even lengths: "})
      EXPECT_NE(d.length_reason.find(std::string(parity) + c.why), std::string::npos) << d.length_reason;
  }
}

// Against dravon where its single-precision exchange converges: its
// filter.dat and its deviation (its levelled weighted error on its grid),
// taken once from `dravon --length N --band ... --json` with these bands
// (dravon reads the edges as floats, so they are given here as floats
// too). The taps agree within dravon's precision (its exchange in float
// lands some 5e-6 from the optimum's taps), and our largest weighted error,
// measured, is no larger than that of dravon's taps, and near its deviation.
TEST(Equiripple, AgreesWithDravonWhereDravonConverges) {
  struct Case {
    std::vector<dsp::FirBand> bands;
    double deviation;
    std::vector<double> taps;
  };
  const auto f = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  dsp::FirBand heavy = band(f(0.35), 0.5, 0);
  heavy.weight = 10.0;
  const std::vector<Case> cases = {
      {{band(0, f(0.2), 1), band(f(0.3), 0.5, 0)},
       0.001349336845082199,
       {-2.104277e-03, 1.929136e-06,  4.646576e-03,  -7.310142e-07, -9.421938e-03, 2.861433e-06,
        1.720493e-02,  -2.023519e-06, -2.977845e-02, 5.146308e-06,  5.152179e-02,  -4.110996e-06,
        -9.841638e-02, 4.755441e-06,  3.156787e-01,  4.999957e-01,  3.156787e-01,  4.755441e-06,
        -9.841638e-02, -4.110996e-06, 5.152179e-02,  5.146308e-06,  -2.977845e-02, -2.023519e-06,
        1.720493e-02,  2.861433e-06,  -9.421938e-03, -7.310142e-07, 4.646576e-03,  1.929136e-06,
        -2.104277e-03}},
      {{band(0, f(0.1), 0), band(f(0.15), f(0.3), 1), heavy},
       0.004664826910390694,
       {1.564089e-03,  3.899193e-03,  8.248573e-04,  -2.761848e-03, -1.315345e-03, -3.514308e-03,
        -5.022230e-03, 4.959801e-03,  7.810433e-03,  1.021131e-03,  5.544187e-03,  2.940346e-04,
        -1.839973e-02, -8.084925e-03, 5.402922e-03,  -4.083240e-03, 1.614304e-02,  3.130390e-02,
        -1.078940e-02, -1.880149e-02, -1.758625e-03, -4.351248e-02, -2.044582e-02, 6.706836e-02,
        2.913075e-02,  8.841033e-03,  8.028998e-02,  -9.262860e-02, -2.819108e-01, 5.728226e-02,
        3.879625e-01,  5.728226e-02,  -2.819108e-01, -9.262860e-02, 8.028998e-02,  8.841033e-03,
        2.913075e-02,  6.706836e-02,  -2.044582e-02, -4.351248e-02, -1.758625e-03, -1.880149e-02,
        -1.078940e-02, 3.130390e-02,  1.614304e-02,  -4.083240e-03, 5.402922e-03,  -8.084925e-03,
        -1.839973e-02, 2.940346e-04,  5.544187e-03,  1.021131e-03,  7.810433e-03,  4.959801e-03,
        -5.022230e-03, -3.514308e-03, -1.315345e-03, -2.761848e-03, 8.248573e-04,  3.899193e-03,
        1.564089e-03}},
  };
  for (const Case& c : cases) {
    Request r;
    r.length = static_cast<int32_t>(c.taps.size());
    r.spec.bands = c.bands;
    const Design d = design(r);
    ASSERT_EQ(d.taps.size(), c.taps.size()) << d.failure;
    EXPECT_TRUE(d.converged());
    double largest = 0.0;
    for (size_t i = 0; i < c.taps.size(); ++i) largest = std::max(largest, std::abs(d.taps[i] - c.taps[i]));
    EXPECT_LT(largest, 2e-5) << c.taps.size();
    const std::vector<BandMeasure> theirs = measure(c.taps, Symmetry::Even, Phase::Linear, d.bands);
    double their_worst = 0.0;
    for (const BandMeasure& m : theirs) their_worst = std::max(their_worst, m.worst_weighted);
    EXPECT_LE(d.optimum->upper, their_worst) << c.taps.size();
    EXPECT_NEAR(d.optimum->upper, c.deviation, 0.01 * c.deviation) << c.taps.size();
  }
}

}  // namespace
}  // namespace firdesign
