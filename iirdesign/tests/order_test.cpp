// Minimum orders against scipy.signal's buttord, cheb1ord, cheb2ord and
// ellipord (computed once, FS = 10000 rad/s), from an easy lowpass to a
// transition ratio of 1.0001 at AS = 150 dB; and the Bessel attenuation
// that decides its order against scipy's besselap.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "iirdesign/design.hpp"

namespace iirdesign {
namespace {

struct OrderCase {
  Band band;
  std::vector<double> edges;  // WS, WP or WS1, WS2, WP1, WP2
  double as, ap;
  int butterworth, chebyshev, elliptic;  // Chebyshev I and II alike
};

const OrderCase kOrders[] = {
    {Band::lowpass, {2000.0, 1000.0}, 40.0, 1.0, 7, 5, 4},
    {Band::lowpass, {1000.1, 1000.0}, 150.0, 0.001, 200742, 1515, 52},
    {Band::lowpass, {1000.1, 1000.0}, 150.0, 10.0, 151283, 1154, 40},
    {Band::lowpass, {1000.1, 1000.0}, 150.0, 0.5, 171401, 1301, 45},
    {Band::lowpass, {4900.0, 100.0}, 150.0, 0.1, 3, 3, 3},
    {Band::lowpass, {3000.3, 3000.0}, 100.0, 1.0, 61496, 647, 30},
    {Band::highpass, {1000.0, 2000.0}, 20.0, 3.0, 3, 3, 2},
    {Band::bandpass, {1000.0, 4000.0, 1500.0, 3000.0}, 70.0, 0.1, 14, 8, 6},
    {Band::bandstop, {1500.0, 3000.0, 1000.0, 4000.0}, 60.0, 0.5, 11, 7, 5},
};

TEST(MinimumOrder, EqualsTheReferenceOrdersOfEveryClosedForm) {
  for (const OrderCase& c : kOrders) {
    Specification s;
    s.band = c.band;
    if (c.edges.size() == 2) {
      s.ws = c.edges[0], s.wp = c.edges[1];
    } else {
      s.ws1 = c.edges[0], s.ws2 = c.edges[1], s.wp1 = c.edges[2], s.wp2 = c.edges[3];
    }
    s.fs = 10000.0, s.as = c.as, s.ap = c.ap;
    const double sigma = band_geometry(s).sigma;
    const auto order = [&](Prototype p) { return std::ceil(minimum_order(p, c.ap, c.as, sigma)); };
    EXPECT_EQ(order(Prototype::butterworth), c.butterworth) << c.edges[0] << " " << c.as << " " << c.ap;
    EXPECT_EQ(order(Prototype::chebyshev1), c.chebyshev) << c.edges[0] << " " << c.as << " " << c.ap;
    EXPECT_EQ(order(Prototype::chebyshev2), c.chebyshev) << c.edges[0] << " " << c.as << " " << c.ap;
    EXPECT_EQ(order(Prototype::elliptic), c.elliptic) << c.edges[0] << " " << c.as << " " << c.ap;
  }
}

TEST(BesselPrototype, AttenuationMatchesTheReferenceNormalisedToThreeDecibels) {
  struct Case {
    int32_t n;
    double omega, attenuation;
  };
  const double ap = 10.0 * std::log10(2.0);
  const Case cases[] = {
      {3, 0.5, 0.6892323682059975},  {3, 2.0, 12.00028340393423},   {3, 5.0, 33.441008018022146},
      {10, 0.5, 0.740614255527215},  {10, 2.0, 13.142107744561846}, {10, 5.0, 75.41106865787035},
      {20, 0.5, 0.7472105625774772}, {20, 2.0, 12.425457741392965}, {20, 5.0, 97.14397011431114},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(bessel_attenuation(c.n, ap, c.omega), c.attenuation, 1e-9) << c.n << " " << c.omega;
  // Normalised to 1 dB at Omega = 1 instead.
  EXPECT_NEAR(bessel_attenuation(4, 1.0, 2.0), 4.393200667208533, 1e-9);
}

}  // namespace
}  // namespace iirdesign
