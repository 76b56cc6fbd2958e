// The FFT against a direct DFT evaluated in double, plus the length check
// and the exact cases of the pass structure.
#include "response/dspfft.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "console/console.hpp"
#include "console/tests/test_support.hpp"

namespace {

using response::fft;

struct Signal {
  std::vector<float> re, im;
};

Signal random_signal(int32_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  Signal s{std::vector<float>(n), std::vector<float>(n)};
  for (int32_t i = 0; i < n; ++i) {
    s.re[i] = dist(gen);
    s.im[i] = dist(gen);
  }
  return s;
}

// sign -1: forward sum; sign +1: inverse sum divided by n.
std::vector<std::complex<double>> direct_dft(const Signal& x, int sign) {
  const size_t n = x.re.size();
  std::vector<std::complex<double>> out(n);
  for (size_t k = 0; k < n; ++k) {
    std::complex<double> sum = 0.0;
    for (size_t t = 0; t < n; ++t) {
      // Reduce n*k modulo n first so the angle stays exact for large n.
      const double angle = sign * 2.0 * M_PI * static_cast<double>((t * k) % n) / n;
      sum += std::complex<double>(x.re[t], x.im[t]) * std::polar(1.0, angle);
    }
    out[k] = sign > 0 ? sum / static_cast<double>(n) : sum;
  }
  return out;
}

// Relative L2 error of the single-precision result against the reference.
double relative_error(const Signal& y, const std::vector<std::complex<double>>& ref) {
  double err = 0.0, norm = 0.0;
  for (size_t k = 0; k < ref.size(); ++k) {
    err += std::norm(std::complex<double>(y.re[k], y.im[k]) - ref[k]);
    norm += std::norm(ref[k]);
  }
  return std::sqrt(err / norm);
}

TEST(Fft, AgreesWithDirectDftForEveryLengthUpTo4096) {
  for (int32_t m = 1; m <= 12; ++m) {
    const int32_t n = int32_t{1} << m;
    for (int32_t direction : {0, 1}) {
      const Signal x = random_signal(n, 1000u + static_cast<uint32_t>(m));
      Signal y = x;
      ASSERT_TRUE(fft(direction, n, y.re, y.im));
      const double err = relative_error(y, direct_dft(x, direction == 1 ? +1 : -1));
      // Single-precision rounding grows like log2(n) passes of a few ulps.
      EXPECT_LT(err, 6e-8 * (m + 2)) << "n=" << n << " direction=" << direction;
    }
  }
}

TEST(Fft, OnlyDirectionOneIsInverse) {
  const Signal x = random_signal(64, 7);
  Signal forward = x;
  ASSERT_TRUE(fft(0, 64, forward.re, forward.im));
  for (int32_t direction : {2, -1, std::numeric_limits<int32_t>::max()}) {
    Signal y = x;
    ASSERT_TRUE(fft(direction, 64, y.re, y.im));
    EXPECT_EQ(y.re, forward.re) << "direction=" << direction;
    EXPECT_EQ(y.im, forward.im) << "direction=" << direction;
  }
}

TEST(Fft, ForwardThenInverseRestoresTheInput) {
  for (int32_t n : {2, 4, 8, 1024, 1 << 15}) {
    const Signal x = random_signal(n, 99);
    Signal y = x;
    ASSERT_TRUE(fft(0, n, y.re, y.im));
    ASSERT_TRUE(fft(1, n, y.re, y.im));
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_NEAR(y.re[i], x.re[i], 2e-6f) << "n=" << n << " i=" << i;
      ASSERT_NEAR(y.im[i], x.im[i], 2e-6f) << "n=" << n << " i=" << i;
    }
  }
}

// Real input, as the plotting stage gives it: bins k and N-k are complex
// conjugates, and bins 0 and N/2 are real up to rounding.
TEST(Fft, RealInputGivesConjugateSymmetricBins) {
  for (int32_t n : {8, 64, 1024}) {
    Signal x = random_signal(n, 31);
    std::fill(x.im.begin(), x.im.end(), 0.0f);
    ASSERT_TRUE(fft(0, n, x.re, x.im));
    // Bins grow like sqrt(n); allow a few ulps of that size per pass.
    const float tol = 4e-6f * std::sqrt(static_cast<float>(n));
    for (int32_t k = 1; k < n; ++k) {
      ASSERT_NEAR(x.re[k], x.re[n - k], tol) << "n=" << n << " k=" << k;
      ASSERT_NEAR(x.im[k], -x.im[n - k], tol) << "n=" << n << " k=" << k;
    }
    EXPECT_NEAR(x.im[0], 0.0f, tol);
    EXPECT_NEAR(x.im[n / 2], 0.0f, tol);
  }
}

// Every length from 2 to 2^15: a unit impulse at the first position goes
// through the passes without a rotation and gives exact ones.
TEST(Fft, UnitImpulseGivesExactOnesAtEveryLength) {
  for (int32_t m = 1; m <= 15; ++m) {
    const int32_t n = int32_t{1} << m;
    std::vector<float> re(n, 0.0f), im(n, 0.0f);
    re[0] = 1.0f;
    ASSERT_TRUE(fft(0, n, re, im));
    for (int32_t k = 0; k < n; ++k) {
      ASSERT_EQ(re[k], 1.0f) << "n=" << n << " k=" << k;
      ASSERT_EQ(im[k], 0.0f) << "n=" << n << " k=" << k;
    }
  }
}

// The smallest lengths take a single pass each: radix 2, radix 4, and one
// radix-8 pass whose only j needs no rotation. Inputs are small integers,
// so the transforms must be exact.
TEST(Fft, SinglePassLengthsAreExactOnIntegers) {
  struct Case {
    std::vector<float> re, im, want_re, want_im;
  };
  const std::vector<Case> cases = {
      {{1, 2}, {0, 1}, {3, -1}, {1, -1}},
      // X(k) = sum x(n) (-i)^{nk}
      {{1, 2, 3, 4}, {0, 0, 0, 0}, {10, -2, -2, -2}, {0, 2, 0, -2}},
      {{0, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, -1, 0}, {0, -1, 0, 1}},
      // x = e^{+i 2 pi n 2/8} is bin 2 of eight.
      {{1, 0, -1, 0, 1, 0, -1, 0},
       {0, 1, 0, -1, 0, 1, 0, -1},
       {0, 0, 8, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<float> re = c.re, im = c.im;
    ASSERT_TRUE(fft(0, static_cast<int32_t>(re.size()), re, im));
    EXPECT_EQ(re, c.want_re);
    EXPECT_EQ(im, c.want_im);
  }
}

TEST(Fft, RejectsLengthsThatAreNotPowersOfTwoAndLeavesDataAlone) {
  for (int32_t n : {0, 1, -2, 3, 6, 1000, 1025, 1 << 16, 1 << 30, std::numeric_limits<int32_t>::min()}) {
    EXPECT_FALSE(response::fft_length_ok(n)) << n;
    std::vector<float> re(8, 5.0f), im(8, -5.0f);
    EXPECT_FALSE(fft(0, n, re, im)) << n;
    EXPECT_EQ(re, std::vector<float>(8, 5.0f));
    EXPECT_EQ(im, std::vector<float>(8, -5.0f));
  }
  for (int32_t m = 1; m <= 15; ++m) EXPECT_TRUE(response::fft_length_ok(int32_t{1} << m));
}

TEST(Fft, ArraysShorterThanTheLengthAreRejected) {
  std::vector<float> re(4, 0.0f), im(8, 0.0f);
  EXPECT_FALSE(fft(0, 8, re, im));
}

TEST(Fft, DialogueStopsOnABadLength) {
  std::vector<float> re(8, 0.0f), im(8, 0.0f);
  const console::testing::ScriptRun run =
      console::testing::run_script([&](console::Console& c) { response::fft_or_stop(c, 0, 6, re, im); }, "");
  EXPECT_EQ(run.status, console::kStatusStopped);
  EXPECT_NE(run.screen.find("N IS NOT A POWER OF 2\nStop - Program terminated."), std::string::npos)
      << run.screen;
}

}  // namespace
