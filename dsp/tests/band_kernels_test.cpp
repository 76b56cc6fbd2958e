// The loops of the whole-band check: every instruction set's variant gives
// the reference's sums bit for bit, and the reference's sums are those of
// the formulas, term by term.
#include "dsp/band_kernels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "isa/tests/vector_sets.hpp"

namespace {

using console::Isa;
using dsp::detail::band_kernels;
using dsp::detail::kBlock;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Roots near the circle on both expansions, some on the arc, some within
// their uncertainty of it, some concave at the end `skip`: those about -1
// first, then those about 1, each group padded like the search's.
struct Roots {
  std::vector<double> one, re, im, unc, angle, radial, modulus, weight, regular, concave;
  std::size_t minus_one = 0;
  dsp::detail::RootArrays view() const {
    return {one.size(),    minus_one,      re.data(),     im.data(),      unc.data(),    angle.data(),
            radial.data(), modulus.data(), weight.data(), regular.data(), concave.data()};
  }
};

Roots random_roots(std::size_t count, double skip, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Roots r;
  const auto pad = [&] {
    while (r.one.size() % kBlock != 0) {
      for (auto* v : {&r.im, &r.unc, &r.modulus, &r.weight, &r.regular, &r.concave}) v->push_back(0.0);
      r.one.push_back(r.minus_one == 0 ? 0.0 : 1.0);
      r.re.push_back(3.0);
      r.angle.push_back(10.0);
      r.radial.push_back(1.0);
    }
  };
  for (const bool about_one : {false, true}) {
    for (std::size_t i = 0; i < count; ++i) {
      const double phi = (about_one ? 0.0 : 1.5) + 1.6 * unit(rng), rho = 1.0 + 0.02 * (unit(rng) - 0.7);
      const double base = about_one ? 1.0 : -1.0;
      const bool concave = unit(rng) < 0.2;
      const double at = concave && unit(rng) < 0.3 ? skip : phi;
      r.one.push_back(about_one ? 1.0 : 0.0);
      r.re.push_back(rho * std::cos(at) - base);
      r.im.push_back(rho * std::sin(at));
      r.unc.push_back(unit(rng) < 0.05 ? 0.05 : 1e-12);
      r.angle.push_back(at);
      r.radial.push_back(std::abs(rho - 1.0) - r.unc.back());
      r.modulus.push_back(rho);
      r.weight.push_back(1.0 + std::floor(3.0 * unit(rng)));
      r.regular.push_back(concave ? 0.0 : r.weight.back());
      r.concave.push_back(concave ? 1.0 : 0.0);
    }
    pad();
    if (!about_one) r.minus_one = r.one.size();
  }
  return r;
}

dsp::detail::EndOffsets ends_at(double theta) {
  return {std::cos(theta) - 1.0, std::sin(theta), std::cos(theta) + 1.0, std::sin(theta)};
}

// An arc [lo, hi] of up to 0.1 rad and the roots around it, `count` of
// each expansion (1 to 30 when 0), the concave ones partly at lo.
struct Case {
  double lo = 0.0, hi = 0.0;
  Roots roots;
};

Case random_case(std::size_t count, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Case c;
  c.lo = 3.0 * unit(rng);
  c.hi = c.lo + 0.1 * unit(rng);
  if (count == 0) count = 1 + static_cast<std::size_t>(30 * unit(rng));
  c.roots = random_roots(count, c.lo, rng);
  return c;
}

class BandKernelsOnSet : public console::testing::VectorSetTest {};

TEST_P(BandKernelsOnSet, EverySetGivesTheReferenceBitForBit) {
  std::mt19937_64 rng(2026);
  const auto reference = band_kernels(Isa::scalar);
  for (int trial = 0; trial < 200; ++trial) {
    const Case c = random_case(0, rng);
    const double lo = c.lo, hi = c.hi;
    const Roots& roots = c.roots;
    const double skip = trial % 2 == 0 ? lo : NAN;
    const dsp::detail::RootSums want =
        reference.root_sums(roots.view(), ends_at(lo), ends_at(hi), lo, hi, skip);
    const dsp::detail::ConcaveArrays circle{roots.one.size(), roots.re.data(), roots.im.data(),
                                            roots.weight.data(), roots.angle.data()};
    const dsp::detail::Tangents tangents = reference.tangents(circle, lo, std::sin(lo), std::cos(lo));
    const dsp::detail::PolynomialArrays poly{roots.one.size(), roots.re.data(), roots.im.data(),
                                             roots.modulus.data()};
    std::vector<double> squares(roots.one.size()), slopes(roots.one.size());
    reference.polynomial_terms(poly, -0.01, -0.2, 0.99, -0.2, squares.data(), slopes.data());
    for (const Isa isa : {GetParam()}) {
      SCOPED_TRACE(console::isa_name(isa));
      const auto k = band_kernels(isa);
      const dsp::detail::RootSums got = k.root_sums(roots.view(), ends_at(lo), ends_at(hi), lo, hi, skip);
      EXPECT_TRUE(same_bits(got.slope, want.slope) && same_bits(got.fourth, want.fourth) &&
                  same_bits(got.curvature, want.curvature) &&
                  same_bits(got.fourth_above, want.fourth_above) && same_bits(got.bent, want.bent) &&
                  same_bits(got.touching, want.touching) &&
                  same_bits(got.touching_regular, want.touching_regular));
      const dsp::detail::Tangents t = k.tangents(circle, lo, std::sin(lo), std::cos(lo));
      EXPECT_TRUE(same_bits(t.sum, tangents.sum) && same_bits(t.magnitudes, tangents.magnitudes) &&
                  same_bits(t.at_theta, tangents.at_theta));
      std::vector<double> sq(squares.size()), sl(slopes.size());
      k.polynomial_terms(poly, -0.01, -0.2, 0.99, -0.2, sq.data(), sl.data());
      for (std::size_t i = 0; i < sq.size(); ++i)
        EXPECT_TRUE(same_bits(sq[i], squares[i]) && same_bits(sl[i], slopes[i])) << i;
    }
  }
}

FDS_FOR_EACH_VECTOR_SET(BandKernelsOnSet, console::testing::kVariantIsas);

// The sums of the reference against the formulas summed one root at a
// time: a kept root at distance d > 0 adds w/d, w |r|/d^2 (1 + 6/d + 6/d^2)
// and, when regular, w |r|/d^2; when not concave, the second and the
// last again; the concave roots at `skip` are left out.
TEST(BandKernels, RootSumsFollowTheirFormulas) {
  std::mt19937_64 rng(7);
  const auto reference = band_kernels(Isa::scalar);
  for (int trial = 0; trial < 50; ++trial) {
    const Case c = random_case(20, rng);
    const double lo = c.lo, hi = c.hi;
    const Roots& r = c.roots;
    dsp::detail::RootSums want;
    for (std::size_t i = 0; i < r.one.size(); ++i) {
      if (r.concave[i] != 0.0 && r.angle[i] == lo) continue;
      const double base = r.one[i] != 0.0 ? 1.0 : -1.0;
      const auto to = [&](double theta) {
        return std::hypot(std::cos(theta) - base - r.re[i], std::sin(theta) - r.im[i]);
      };
      const double d =
          r.angle[i] >= lo && r.angle[i] <= hi ? r.radial[i] : std::min(to(lo), to(hi)) - r.unc[i];
      if (!(d > 0.0)) {
        want.touching += 1.0;
        want.touching_regular += r.regular[i];
        continue;
      }
      const double second = r.modulus[i] / (d * d);
      want.slope += r.weight[i] / d;
      want.fourth += r.weight[i] * second * (1.0 + 6.0 / d + 6.0 / (d * d));
      want.curvature += r.regular[i] * second;
      if (r.concave[i] == 0.0) {
        want.fourth_above += r.weight[i] * second * (1.0 + 6.0 / d + 6.0 / (d * d));
        want.bent += r.weight[i] * second;
      }
    }
    const dsp::detail::RootSums got = reference.root_sums(r.view(), ends_at(lo), ends_at(hi), lo, hi, lo);
    EXPECT_NEAR(got.slope, want.slope, 1e-9 * want.slope);
    EXPECT_NEAR(got.fourth, want.fourth, 1e-9 * want.fourth);
    EXPECT_NEAR(got.curvature, want.curvature, 1e-9 * want.curvature);
    EXPECT_NEAR(got.fourth_above, want.fourth_above, 1e-9 * want.fourth_above);
    EXPECT_NEAR(got.bent, want.bent, 1e-9 * want.bent);
    EXPECT_EQ(got.touching, want.touching);
    EXPECT_EQ(got.touching_regular, want.touching_regular);
  }
}

}  // namespace
