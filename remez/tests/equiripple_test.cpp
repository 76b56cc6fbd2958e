#include "remez/equiripple.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using remez::Band;
using remez::Request;
using remez::Result;
using remez::Symmetry;

// The amplitude of taps h at f: H(f) exp(j pi f (N-1)), times -j for odd
// symmetry (the real A of the header's convention).
double amplitude(const std::vector<double>& h, double f, Symmetry symmetry) {
  const double centre = 0.5 * static_cast<double>(h.size() - 1);
  double sum = 0.0;
  for (std::size_t n = 0; n < h.size(); ++n) {
    const double t = 2.0 * std::numbers::pi * f * (static_cast<double>(n) - centre);
    sum += symmetry == Symmetry::Even ? h[n] * std::cos(t) : -h[n] * std::sin(t);
  }
  return sum;
}

double weighted_error(const Request& r, const std::vector<double>& h, const Band& b, double f) {
  const double d = b.hi > b.lo ? b.amp_lo + (b.amp_hi - b.amp_lo) * (f - b.lo) / (b.hi - b.lo) : b.amp_lo;
  const double e = d - amplitude(h, f, r.symmetry);
  if (!b.weight_over_f) return std::fabs(b.weight * e);
  return f > 0.0 ? std::fabs(b.weight * e / f) : 0.0;
}

// The largest weighted error of taps h, measured independently of the
// design: a grid of 4000 points a band, each local maximum refined by
// golden sections to 1e-11.
double measured_error(const Request& r, const std::vector<double>& h) {
  double worst = 0.0;
  for (const Band& b : r.bands) {
    const int points = 4000;
    std::vector<double> e(points + 1);
    auto f_at = [&](int i) { return b.lo + (b.hi - b.lo) * i / points; };
    for (int i = 0; i <= points; ++i) e[i] = weighted_error(r, h, b, f_at(i));
    for (int i = 0; i <= points; ++i) {
      if ((i > 0 && e[i] < e[i - 1]) || (i < points && e[i] < e[i + 1])) continue;
      double lo = f_at(std::max(i - 1, 0)), hi = f_at(std::min(i + 1, points));
      worst = std::max(worst, e[i]);
      for (int step = 0; step < 80 && hi - lo > 1e-11; ++step) {
        const double a = hi - 0.618033988749895 * (hi - lo), c = lo + 0.618033988749895 * (hi - lo);
        const double ea = weighted_error(r, h, b, a), ec = weighted_error(r, h, b, c);
        worst = std::max({worst, ea, ec});
        if (ea > ec) {
          hi = c;
        } else {
          lo = a;
        }
      }
    }
  }
  return worst;
}

struct ScipyCase {
  std::string name;
  Request request;
  double scipy_error;  // scipy.signal.remez's taps, measured the same way
};

Request request(int32_t length, Symmetry symmetry, std::vector<Band> bands) {
  Request r;
  r.length = length;
  r.symmetry = symmetry;
  r.bands = std::move(bands);
  r.tolerance = 1e-12;
  return r;
}

// scipy.signal.remez(N, edges, desired, weight, type, fs=1, maxiter=100,
// grid_density=32), its largest weighted error measured on its taps with
// every local maximum refined. Its 'hilbert' designs +j sign(f) (desired
// 1), ours -j sign(f): the same magnitude problem, taps of opposite sign;
// its 'differentiator' with desired 1 is our slope 1 with weight 1 / f.
std::vector<ScipyCase> scipy_cases() {
  const Symmetry even = Symmetry::Even;
  auto hilbert = [](int32_t n, double lo, double hi) {
    Request r = remez::hilbert_transformer(n, lo, hi);
    r.tolerance = 1e-12;
    return r;
  };
  auto differentiator = [](int32_t n, double lo, double hi) {
    Request r = remez::differentiator(n, lo, hi, 1.0);
    r.tolerance = 1e-12;
    return r;
  };
  return {
      {"lowpass31", request(31, even, {{0, .2, 1, 1, 1, false}, {.25, .5, 0, 0, 1, false}}),
       0.024192280118648712},
      {"lowpass32", request(32, even, {{0, .2, 1, 1, 1, false}, {.25, .5, 0, 0, 1, false}}),
       0.02338021757184594},
      {"bandpass61",
       request(61, even, {{0, .1, 0, 0, 10, false}, {.15, .3, 1, 1, 1, false}, {.35, .5, 0, 0, 10, false}}),
       0.0067577588419368831},
      {"lowpass48", request(48, even, {{0, .1, 1, 1, 1, false}, {.3, .5, 0, 0, 1, false}}),
       1.9777308175540019e-08},
      {"lowpass201", request(201, even, {{0, .2, 1, 1, 1, false}, {.25, .5, 0, 0, 1, false}}),
       1.6297203697668294e-08},
      {"hilbert31", hilbert(31, .05, .45), 0.0027096893465032856},
      {"hilbert32", hilbert(32, .05, .5), 0.002517924183464304},
      {"differentiator32", differentiator(32, 0, .4), 1.9792559243587786e-07},
      {"differentiator31", differentiator(31, 0, .4), 3.0038111024781101e-05},
  };
}

TEST(EquirippleDesign, NoWorseThanScipyAndInsideItsOwnBracket) {
  for (const ScipyCase& c : scipy_cases()) {
    const Result res = remez::design(c.request);
    ASSERT_TRUE(res.converged) << c.name << ": " << res.failure;
    ASSERT_EQ(res.taps.size(), static_cast<std::size_t>(c.request.length)) << c.name;
    EXPECT_LE(res.largest_error, c.scipy_error * (1.0 + 1e-9)) << c.name;
    EXPECT_LE(res.levelled, res.largest_error * (1.0 + 1e-12)) << c.name;
    const double measured = measured_error(c.request, res.taps);
    EXPECT_LE(measured, res.largest_error * (1.0 + 1e-7)) << c.name;
    EXPECT_GE(measured, res.levelled * (1.0 - 1e-7)) << c.name;
    // Exactly symmetric or antisymmetric.
    const double s = c.request.symmetry == Symmetry::Even ? 1.0 : -1.0;
    for (std::size_t i = 0; i < res.taps.size(); ++i)
      EXPECT_EQ(res.taps[i], s * res.taps[res.taps.size() - 1 - i]);
  }
}

// -j sign(f): h(c + k) = 2 / (pi k) for odd k in the ideal transformer, so
// the tap after the centre is positive (scipy's has the opposite sign).
TEST(EquirippleDesign, HilbertTransformerShiftsBy90DegreesLagging) {
  const Result odd = remez::design(remez::hilbert_transformer(31, 0.05, 0.45));
  ASSERT_TRUE(odd.converged) << odd.failure;
  EXPECT_EQ(odd.taps[15], 0.0);
  EXPECT_NEAR(odd.taps[16], 2.0 / std::numbers::pi, 0.02);
  EXPECT_NEAR(odd.taps[14], -2.0 / std::numbers::pi, 0.02);
  const Result even = remez::design(remez::hilbert_transformer(32, 0.05, 0.5));
  ASSERT_TRUE(even.converged) << even.failure;
  EXPECT_GT(even.taps[16], 0.6);  // 2 / (pi * 1/2) ideally, 1.27, shared with the taps around
  EXPECT_LT(even.taps[15], -0.6);
}

TEST(EquirippleDesign, HalfbandHasZeroEvenTapsAndEqualBands) {
  const Result r = remez::design_halfband(63, 0.2);
  ASSERT_TRUE(r.converged) << r.failure;
  ASSERT_EQ(r.taps.size(), 63u);
  EXPECT_EQ(r.taps[31], 0.5);
  for (std::size_t i = 0; i < 63; ++i) {
    EXPECT_EQ(r.taps[i], r.taps[62 - i]);
    if (i != 31 && (i % 2) == (31 % 2)) {
      EXPECT_EQ(r.taps[i], 0.0) << i;
    }
  }
  // The same error in both bands, inside the bracket.
  Request as_lowpass = request(63, Symmetry::Even, {{0, 0.2, 1, 1, 1, false}, {0.3, 0.5, 0, 0, 1, false}});
  const double measured = measured_error(as_lowpass, r.taps);
  EXPECT_LE(measured, r.largest_error * (1.0 + 1e-7));
  EXPECT_GE(measured, r.levelled * (1.0 - 1e-7));
  // An equiripple lowpass of the same length on the same bands is no
  // better: the halfband is its optimum.
  const Result full = remez::design(as_lowpass);
  EXPECT_NEAR(full.largest_error, r.largest_error, 1e-6 * r.largest_error);
  EXPECT_FALSE(remez::design_halfband(61, 0.2).failure.empty());
}

}  // namespace

namespace {

// [0, .2], [.25, .5] at lengths where the optimum falls from 6e-10 to
// far below the rounding of double: levelled to within 0.1 dB of the
// bracket down to about 3e-15 (393 taps; tools/remez_sweep depth has every
// odd length), where the trial polynomial is carried in double-double and
// only the taps' own rounding (about 3e-17 here) is left; beyond, the taps
// still reach that rounding (a shorter design, padded) and say they did
// not converge. The measurement's own rounding is about 1e-15 here.
TEST(EquirippleDesign, DepthDownToTheRoundingOfDouble) {
  struct Case {
    int32_t length;
    bool converged;
    double at_most;
  };
  for (const Case& c : {Case{241, true, 6.4e-10}, Case{361, true, 4.02e-14}, Case{391, true, 3.41e-15},
                        Case{601, false, 2e-16}}) {
    Request r = request(c.length, Symmetry::Even, {{0, .2, 1, 1, 1, false}, {.25, .5, 0, 0, 1, false}});
    r.tolerance = 1e-7;
    const Result res = remez::design(r);
    ASSERT_EQ(res.taps.size(), static_cast<std::size_t>(c.length));
    EXPECT_EQ(res.converged, c.converged) << c.length << ": " << res.failure;
    EXPECT_EQ(remez::bracket_db(res) <= 0.1, c.converged) << c.length;
    EXPECT_EQ(res.failure.empty(), c.converged) << c.length;
    if (!c.converged) {
      EXPECT_NE(res.failure.find("rounding of double"), std::string::npos) << res.failure;
    }
    EXPECT_LE(res.largest_error, c.at_most) << c.length;
    EXPECT_LE(res.levelled, res.largest_error) << c.length;
    EXPECT_LE(measured_error(r, res.taps), res.largest_error * (1.0 + 1e-6) + 5e-15) << c.length;
  }
}

}  // namespace

namespace {

// The O(N^2) steps and the extrema are split over threads item by item:
// the taps are the same to the last bit for any number of them.
TEST(EquirippleDesign, SameTapsForAnyNumberOfThreads) {
  Request r = request(2049, Symmetry::Even,
                      {{0, 0.25 - 2.0 / 2049, 1, 1, 1, false}, {0.25 + 2.0 / 2049, 0.5, 0, 0, 1, false}});
  r.tolerance = 1e-7;
  r.threads = 1;
  const Result one = remez::design(r);
  r.threads = 3;
  const Result three = remez::design(r);
  ASSERT_TRUE(one.converged) << one.failure;
  EXPECT_EQ(one.taps, three.taps);
  EXPECT_EQ(one.largest_error, three.largest_error);
  EXPECT_NEAR(20.0 * std::log10(one.largest_error), -70.9, 0.05);
}

}  // namespace
