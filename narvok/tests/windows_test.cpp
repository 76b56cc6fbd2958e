// Numerical cores of the seven windows: reference values, the Dolph-
// Chebyshev spectrum and the single-precision range of that window.
#include "narvok/windows.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "isa/tests/vector_sets.hpp"

namespace narvok {
namespace {

using Half = std::array<float, 513>;

int32_t half_length(int32_t n) { return (n + 1) / 2; }
int32_t parity_of(int32_t n) { return n % 2; }

// ---- fixed windows ------------------------------------------------------

enum class Fixed { Triangular, Hamming, Hann, Alpha1, Alpha0, Alpha05 };

// The designer's call of each fixed window for a filter of length n.
Half fixed_window(Fixed kind, int32_t n) {
  Half w{};
  const int32_t nh = half_length(n);
  const int32_t p = parity_of(n);
  switch (kind) {
    case Fixed::Triangular: wtrian(n, w, nh, p); break;
    case Fixed::Hamming: wcosin(n, w, nh, p, 0.54f, 1.0f - 0.54f); break;
    case Fixed::Hann: wcosin(n + 2, w, nh + 1, p, 0.5f, 0.5f); break;
    case Fixed::Alpha1: wcosin(n, w, nh, p, 1.0f, 0.0f); break;
    case Fixed::Alpha0: wcosin(n, w, nh, p, 0.0f, 1.0f); break;
    case Fixed::Alpha05: wcosin(n, w, nh, p, 0.5f, 0.5f); break;
  }
  return w;
}

struct FixedRow {
  Fixed kind;
  int32_t n;
  int32_t k;  // 1-based half-window index
  float expected;
  float tol;
};

TEST(FixedWindows, ReferenceValues) {
  const FixedRow rows[] = {
      {Fixed::Hamming, 21, 1, 1.0f, 0.0f},
      {Fixed::Hamming, 21, 11, 0.08f, 1e-7f},  // outermost, alpha - beta
      {Fixed::Hamming, 20, 10, 0.08f, 1e-7f},  // even: outermost at x = 9.5 = (N-1)/2
      {Fixed::Hann, 21, 1, 1.0f, 0.0f},
      {Fixed::Hann, 21, 2, 0.9797465f, 1e-7f},
      {Fixed::Hann, 21, 11, 0.0202535f, 1e-7f},  // non-zero: the zero lies outside
      {Fixed::Hann, 21, 12, 0.0f, 1e-7f},        // the extra value, computed and unused
      {Fixed::Triangular, 21, 11, 1.0f / 11.0f, 1e-7f},
      {Fixed::Triangular, 20, 10, 0.05f, 1e-7f},
      {Fixed::Triangular, 20, 1, 1.0f - 0.05f, 1e-7f},
      {Fixed::Alpha1, 21, 7, 1.0f, 0.0f},
      {Fixed::Alpha0, 21, 11, -1.0f, 1e-7f},  // cos(2*pi*x/(N-1)), negative at the ends
      {Fixed::Alpha0, 21, 6, 0.0f, 1e-7f},
      {Fixed::Alpha05, 21, 11, 0.0f, 1e-7f},  // raised cosine over N-1: zero ends
  };
  for (const FixedRow& r : rows) {
    const Half w = fixed_window(r.kind, r.n);
    EXPECT_NEAR(w[r.k - 1], r.expected, r.tol)
        << "kind " << static_cast<int>(r.kind) << " N=" << r.n << " k=" << r.k;
  }
}

// Every raised-cosine value against the closed form in double, both parities.
TEST(FixedWindows, RaisedCosineMatchesClosedForm) {
  for (const int32_t n : {3, 4, 20, 21, 255, 1024}) {
    Half hamming{};
    wcosin(n, hamming, half_length(n), parity_of(n), 0.54f, 0.46f);
    const Half hann = fixed_window(Fixed::Hann, n);
    for (int32_t k = 1; k <= half_length(n); ++k) {
      const double x = (k - 1) + (n % 2 == 0 ? 0.5 : 0.0);
      EXPECT_NEAR(hamming[k - 1], 0.54 + 0.46 * std::cos(2 * std::numbers::pi * x / (n - 1)), 3e-6)
          << "N=" << n << " k=" << k;
      EXPECT_NEAR(hann[k - 1], 0.5 + 0.5 * std::cos(2 * std::numbers::pi * x / (n + 1)), 3e-6)
          << "N=" << n << " k=" << k;
    }
  }
}

TEST(FixedWindows, HannAtTheTopLengthFillsTheLastSlot) {
  Half w{};
  w.fill(-7.0f);
  wcosin(1024 + 2, w, 512 + 1, 0, 0.5f, 0.5f);
  EXPECT_GT(w[511], 0.0f);           // outermost filter value, not zero
  EXPECT_NEAR(w[512], 0.0f, 1e-6f);  // the 513th value, at the zero end
}

TEST(FixedWindows, RefusesMoreValuesThanTheStorageHolds) {
  std::array<float, 4> w{};
  EXPECT_THROW(wcosin(11, w, 5, 1, 0.5f, 0.5f), std::out_of_range);
  EXPECT_THROW(wtrian(11, w, 5, 1), std::out_of_range);
  EXPECT_THROW(wkaisr(11, w, 5, 1, 1.0f), std::out_of_range);
}

// ---- Kaiser -------------------------------------------------------------

TEST(Kaiser, BetaRuleAtItsBreakpoints) {
  struct Row {
    float att;
    float beta;
  };
  const Row rows[] = {
      {5.0f, 0.0f},         {20.0f, 0.0f},     {20.96f, 0.0f},  // d = 0 gives 0, not pow(0, .4) trouble
      {21.0f, 0.164355f},   {30.0f, 2.12220f}, {40.0f, 3.39997f}, {50.0f, 4.53779f},  // middle formula
      {50.0001f, 4.55127f},  // upper formula: beta jumps at 50
      {60.0f, 5.65326f},    {75.0f, 7.30626f},
  };
  for (const Row& r : rows) EXPECT_NEAR(kaiser_beta(r.att), r.beta, 6e-6f) << "ATT=" << r.att;
}

TEST(Kaiser, Besi0ValuesAndTermCounts) {
  struct Row {
    float x;
    float value;
    int32_t terms;
  };
  const Row rows[] = {{0.0f, 1.0f, 1}, {5.65326f, 49.0485f, 12}, {7.30626f, 223.957f, 14}};
  for (const Row& r : rows) {
    const Besi0Result got = besi0_series(r.x);
    EXPECT_NEAR(got.value, r.value, r.value * 2e-6f) << "x=" << r.x;
    EXPECT_EQ(got.terms, r.terms) << "x=" << r.x;
  }
}

TEST(Kaiser, Besi0FollowsTheBesselFunctionOverTheBetaRange) {
  for (float x = 0.0f; x <= 8.0f; x += 0.25f) {
    const double ref = std::cyl_bessel_i(0.0, static_cast<double>(x));
    EXPECT_NEAR(besi0(x), ref, ref * 1e-6) << "x=" << x;
  }
}

TEST(Kaiser, WindowMatchesClosedFormForBothParities) {
  for (const int32_t n : {3, 20, 21, 1024}) {
    for (const float beta : {0.0f, 3.39997f, 7.30626f}) {
      Half w{};
      const int32_t nh = half_length(n);
      wkaisr(n, w, nh, parity_of(n), beta);
      const double i0b = std::cyl_bessel_i(0.0, static_cast<double>(beta));
      for (int32_t k = 1; k <= nh; ++k) {
        const double x = (k - 1) + (n % 2 == 0 ? 0.5 : 0.0);
        const double r = 2 * x / (n - 1);
        const double ref = std::cyl_bessel_i(0.0, beta * std::sqrt(1 - r * r)) / i0b;
        ASSERT_NEAR(w[k - 1], ref, 2e-6) << "N=" << n << " beta=" << beta << " k=" << k;
      }
      // The ends sit at x = (N-1)/2 for both parities: 1/I0(beta).
      EXPECT_NEAR(w[nh - 1], 1.0 / i0b, 1e-7) << "N=" << n << " beta=" << beta;
    }
  }
}

// ---- inverse cosines ----------------------------------------------------

TEST(InverseCosines, MatchTheLibrary) {
  for (const float x : {1.0f, 1.0000001f, 1.05f, 2.0f, 1.0e4f, 3.0e7f}) {
    EXPECT_NEAR(acoshr(x), std::acosh(static_cast<double>(x)), 2e-6 * std::acosh(double{x}) + 1e-6)
        << "x=" << x;
  }
  for (const float x : {-1.0f, -0.999f, -0.5f, -1e-6f, 0.0f, 1e-6f, 0.3f, 0.999f, 1.0f}) {
    EXPECT_NEAR(acosr(x), std::acos(static_cast<double>(x)), 4e-7) << "x=" << x;
  }
}

// ---- Dolph-Chebyshev ----------------------------------------------------

TEST(Chebyshev, ParametersForReferenceLengths) {
  struct Row {
    int32_t n;
    float df;
    float dp;
  };
  const Row rows[] = {{21, 0.1f, 0.0033706f}, {20, 0.1f, 0.004645f}, {51, 0.05f, 0.000752f}};
  for (const Row& r : rows) {
    const ChebyshevParameters p = chparm(r.n, r.df);
    EXPECT_NEAR(p.dp, r.dp, r.dp * 2e-4f) << "N=" << r.n;
    EXPECT_EQ(p.xn, static_cast<float>(r.n - 1));
    const double c = std::cos(std::numbers::pi * r.df);
    EXPECT_NEAR(p.x0, 2 / (c * c) - 1, 1e-6) << "N=" << r.n;
  }
}

TEST(Chebyshev, WindowReferenceValues) {
  struct Row {
    int32_t n;
    float df;
    int32_t k;
    float expected;
  };
  const Row rows[] = {
      {21, 0.1f, 1, 1.0f}, {21, 0.1f, 2, 0.9763f},  {21, 0.1f, 11, 0.0493f},
      {20, 0.1f, 1, 1.0f}, {20, 0.1f, 10, 0.0635f},  // even: distances k - 0.5
  };
  for (const Row& r : rows) {
    const ChebyshevParameters p = chparm(r.n, r.df);
    Half w{};
    wcheby(r.n, w, half_length(r.n), parity_of(r.n), p.dp, p.x0);
    EXPECT_NEAR(w[r.k - 1], r.expected, 5e-5f) << "N=" << r.n << " k=" << r.k;
  }
}

// The full window of length n from its half, position m = 0..n-1.
std::vector<double> full_window(const Half& w, int32_t n) {
  std::vector<double> full(n);
  const double centre = (n - 1) / 2.0;
  for (int32_t m = 0; m < n; ++m) {
    const int32_t k = static_cast<int32_t>(std::fabs(m - centre) + (n % 2 == 0 ? 0.5 : 1.0));
    full[m] = w[k - 1];
  }
  return full;
}

// Magnitude of the window's spectrum at frequency f (cycles per sample).
double magnitude(const std::vector<double>& full, double f) {
  double re = 0, im = 0;
  for (std::size_t m = 0; m < full.size(); ++m) {
    re += full[m] * std::cos(2 * std::numbers::pi * f * m);
    im -= full[m] * std::sin(2 * std::numbers::pi * f * m);
  }
  return std::hypot(re, im);
}

// The defining property: every sidelobe has the same height, DP relative to
// the main lobe, and the main lobe ends (falls to that height) at DF.
TEST(Chebyshev, SpectrumHasEqualSidelobesAtDpAndMainLobeEdgeAtDf) {
  struct Row {
    int32_t n;
    float df;
  };
  const Row rows[] = {{21, 0.1f},  {20, 0.1f},  {51, 0.05f}, {64, 0.04f},
                      {33, 0.08f}, {16, 0.15f}, {128, 0.02f}};
  for (const Row& r : rows) {
    const ChebyshevParameters p = chparm(r.n, r.df);
    Half w{};
    wcheby(r.n, w, half_length(r.n), parity_of(r.n), p.dp, p.x0);
    const std::vector<double> full = full_window(w, r.n);
    const double peak = magnitude(full, 0.0);

    // Main lobe: falls monotonically to the ripple level at DF.
    EXPECT_NEAR(magnitude(full, r.df) / peak, p.dp, p.dp * 0.02) << "N=" << r.n;
    EXPECT_GT(magnitude(full, 0.98 * r.df) / peak, p.dp * 1.05) << "N=" << r.n;

    // Sidelobes: sample (DF, 0.5] finely, collect local maxima.
    const int32_t steps = 40 * r.n;
    std::vector<double> mags;
    for (int32_t i = 0; i <= steps; ++i) {
      mags.push_back(magnitude(full, r.df + (0.5 - r.df) * i / steps) / peak);
    }
    int32_t lobes = 0;
    double highest = 0;
    for (int32_t i = 1; i + 1 < static_cast<int32_t>(mags.size()); ++i) {
      highest = std::max(highest, mags[i]);
      if (mags[i] >= mags[i - 1] && mags[i] >= mags[i + 1]) {
        ++lobes;
        EXPECT_NEAR(mags[i], p.dp, p.dp * 0.03)
            << "N=" << r.n << " lobe at f=" << r.df + (0.5 - r.df) * i / steps;
      }
    }
    EXPECT_GE(lobes, static_cast<int32_t>((0.5 - r.df) * r.n) - 2) << "N=" << r.n;
    EXPECT_LE(highest, p.dp * 1.03) << "N=" << r.n;
  }
}

// The vector variants of the transform evaluate cos/sin by their own kernel
// and run 8 to 32 distances side by side; each must give the reference's
// window bit for bit, also where the kernel hands an angle to the library.
class ChebyshevOnSet : public console::testing::VectorSetTest {};

TEST_P(ChebyshevOnSet, EveryTransformVariantGivesTheReferenceWindow) {
  struct Row {
    int32_t n;
    float df;  // 0: the largest width that fits, the widest samples
  };
  const Row rows[] = {{2, 0.1f},
                      {5, 0.0f},
                      {3, 0.3f},
                      {4, 0.2f},
                      {17, 0.0f},
                      {20, 0.1f},
                      {21, 0.1f},
                      {64, 0.04f},
                      {101, 0.02f},
                      {128, 0.0f},
                      {255, 0.01f},
                      {256, 0.03f},
                      {511, 0.005f},
                      {512, 0.0f},
                      {777, 0.01f},
                      {1000, 0.02f},
                      {1023, 0.02f},
                      {1024, 0.02f},
                      {1024, 0.0f},
                      {1025, 0.0005f},
                      // A sum here takes an angle whose cosine or sine lies close to a
                      // rounding boundary of single precision: it must come from the library.
                      {324, 0.001f},
                      {767, 0.001f}};
  for (const Row& r : rows) {
    const float df = r.df > 0.0f ? r.df : chebyshev_largest_width(r.n, r.n);
    ASSERT_EQ(chebyshev_fit(r.n, r.n, df), ChebyshevFit::Fits) << "N=" << r.n << " DF=" << df;
    const ChebyshevParameters p = chparm(r.n, df);
    const int32_t nh = half_length(r.n);
    Half reference{};
    wcheby(r.n, reference, nh, parity_of(r.n), p.dp, p.x0, console::Isa::scalar);
    for (const console::Isa isa : {GetParam()}) {
      Half w{};
      wcheby(r.n, w, nh, parity_of(r.n), p.dp, p.x0, isa);
      for (int32_t k = 0; k < nh; ++k) {
        ASSERT_EQ(std::bit_cast<uint32_t>(w[k]), std::bit_cast<uint32_t>(reference[k]))
            << console::isa_name(isa) << " N=" << r.n << " DF=" << df << " k=" << k + 1 << ": " << w[k]
            << " instead of " << reference[k];
      }
    }
  }
}

FDS_FOR_EACH_VECTOR_SET(ChebyshevOnSet, console::testing::kVariantIsas);

// A long transform is shared among threads, each a run of the distances:
// the values must be one thread's, bit for bit, for every variant.
class ChebyshevThreadsOnSet : public console::testing::VectorSetTest {};

TEST_P(ChebyshevThreadsOnSet, ThreadsGiveTheValuesOfOne) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  for (const int32_t n : {1023, 1024, 1025, 600}) {
    std::vector<float> pr(static_cast<std::size_t>(n)), pim(static_cast<std::size_t>(n));
    for (int32_t j = 0; j < n; ++j) {
      pr[static_cast<std::size_t>(j)] = sample(rng);
      pim[static_cast<std::size_t>(j)] = n % 2 == 0 ? sample(rng) : 0.0f;
    }
    const int32_t nh = (n + 1) / 2;
    const float step = static_cast<float>(2.0 * static_cast<double>(single_pi()) / n);
    std::vector<float> one(static_cast<std::size_t>(nh)), shared(static_cast<std::size_t>(nh));
    TransformArgs args{n, nh, n % 2, step, pr.data(), pim.data(), one.data()};
    chebyshev_transform_reference(args, 0, nh);
    if (std::thread::hardware_concurrency() > 1) {
      EXPECT_GT(chebyshev_transform_threads(n, nh), 1) << n;
    }
    for (const console::Isa isa : {GetParam()}) {
      args.w = shared.data();
      chebyshev_transform(isa, args);
      for (int32_t k = 0; k < nh; ++k) {
        ASSERT_EQ(std::bit_cast<uint32_t>(shared[static_cast<std::size_t>(k)]),
                  std::bit_cast<uint32_t>(one[static_cast<std::size_t>(k)]))
            << console::isa_name(isa) << " N=" << n << " k=" << k;
      }
    }
  }
}

FDS_FOR_EACH_VECTOR_SET(ChebyshevThreadsOnSet, console::kIsas);

// ---- single-precision range of the Chebyshev window ----------------------

TEST(ChebyshevRange, ClassifiesWidths) {
  struct Row {
    int32_t param_n, window_n;
    float df;
    ChebyshevFit fit;
  };
  const Row rows[] = {
      {21, 21, 0.1f, ChebyshevFit::Fits},
      {1024, 1024, 0.05f, ChebyshevFit::TooWide},  // cosh(C1) overflows
      {101, 101, 0.3f, ChebyshevFit::TooWide},
      {1024, 1025, 0.0273f, ChebyshevFit::Fits},
      {21, 21, 1e-7f, ChebyshevFit::TooNarrow},   // cos(pi*DF) rounds to 1: DP infinite
      {3, 3, 0.4999999f, ChebyshevFit::TooWide},  // 1 + cos(2*pi*DF) rounds to 0: X0 infinite
      {3, 3, 0.4999f, ChebyshevFit::Fits},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(chebyshev_fit(r.param_n, r.window_n, r.df), r.fit)
        << "N=" << r.param_n << "/" << r.window_n << " DF=" << r.df;
  }
}

// The widths named to the user are the edges of the accepted range on the
// prompt's grid, and the window computed there is finite and normalised.
TEST(ChebyshevRange, NamedLimitsAreTheLastGridPointsThatFit) {
  struct Row {
    int32_t param_n, window_n;
  };
  const Row rows[] = {{3, 3}, {21, 21}, {101, 101}, {1024, 1025}, {1025, 1025}, {20, 21}};
  for (const Row& r : rows) {
    const float largest = chebyshev_largest_width(r.param_n, r.window_n);
    const float smallest = chebyshev_smallest_width(r.param_n, r.window_n);
    const float step = 1e-7f;
    EXPECT_EQ(chebyshev_fit(r.param_n, r.window_n, largest), ChebyshevFit::Fits) << r.window_n;
    EXPECT_NE(chebyshev_fit(r.param_n, r.window_n, largest + step), ChebyshevFit::Fits) << r.window_n;
    EXPECT_EQ(chebyshev_fit(r.param_n, r.window_n, smallest), ChebyshevFit::Fits) << r.window_n;
    EXPECT_NE(chebyshev_fit(r.param_n, r.window_n, smallest - step), ChebyshevFit::Fits) << r.window_n;

    for (const float df : {smallest, largest}) {
      const ChebyshevParameters p = chparm(r.param_n, df);
      EXPECT_TRUE(std::isnormal(p.dp)) << "N=" << r.param_n << " DF=" << df;
      Half w{};
      const int32_t nh = half_length(r.window_n);
      wcheby(r.window_n, w, nh, parity_of(r.window_n), p.dp, p.x0);
      EXPECT_EQ(w[0], 1.0f);
      for (int32_t k = 0; k < nh; ++k) {
        ASSERT_TRUE(std::isfinite(w[k])) << "N=" << r.window_n << " DF=" << df << " k=" << k + 1;
      }
    }
  }
}

// a*cos(2*pi*F) + b lies in [-1, X0]; at F = 1/2 its single-precision value
// can round just below -1, outside the domain of the inverse hyperbolic
// cosine. The sample there is the one at -1, and the window stays finite.
TEST(ChebyshevRange, SampleRoundedBelowMinusOneIsTakenAtMinusOne) {
  struct Row {
    int32_t n;
    float df;
  };
  const Row rows[] = {{98, 0.2558311f}};
  for (const Row& r : rows) {
    ASSERT_EQ(chebyshev_fit(r.n, r.n, r.df), ChebyshevFit::Fits);
    const ChebyshevParameters p = chparm(r.n, r.df);
    const float a = static_cast<float>((static_cast<double>(p.x0) + 1.0) / 2.0);
    const float b = static_cast<float>((static_cast<double>(p.x0) - 1.0) / 2.0);
    ASSERT_LT(static_cast<float>(-static_cast<double>(a) + b), -1.0f)
        << "the case no longer shows the rounding";
    Half w{};
    wcheby(r.n, w, half_length(r.n), parity_of(r.n), p.dp, p.x0);
    EXPECT_EQ(w[0], 1.0f);
    for (int32_t k = 0; k < half_length(r.n); ++k) ASSERT_TRUE(std::isfinite(w[k])) << "k=" << k + 1;
  }
}

TEST(ChebyshevRange, WindowRefusesLengthsBeyondItsSampleStorage) {
  std::array<float, 600> w{};
  EXPECT_THROW(wcheby(kMaxWindowLength + 1, w, 513, 0, 0.001f, 1.01f), std::out_of_range);
}

}  // namespace
}  // namespace narvok
