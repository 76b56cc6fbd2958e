// Minimum orders against scipy.signal's buttord, cheb1ord, cheb2ord and
// ellipord (computed once, FS = 10000 rad/s), from an easy lowpass to a
// transition ratio of 1.0001 at AS = 150 dB; and the Bessel attenuation
// that decides its order against scipy's besselap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "iirdesign/design.hpp"
#include "iirdesign/prototypes.hpp"
#include "iirdesign/tests/specification.hpp"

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
    const Specification s = testing::specification(c.band, c.edges, c.as, c.ap);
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

TEST(BesselPrototype, PolesOfOrder30MatchTheReferenceToTheLastDigits) {
  // The zeros of theta_30, from coefficients up to 1e40, are found by the
  // zero finder to a few digits only and polished in double-double; the
  // reference: scipy's besselap(30, norm='mag') (3 dB at Omega = 1).
  const std::vector<std::complex<double>> reference{
      {-3.168585135673898, 0.13610890855461705}, {-3.1523081104677404, 0.4084812388356819},
      {-3.1195617508997664, 0.6813241928240762}, {-3.0699497757979883, 0.9549759378360354},
      {-3.002846859263565, 1.229814262696973},   {-2.917356154602125, 1.5062791297598253},
      {-2.812241936522691, 1.7849038915209745},  {-2.6858237643308613, 2.0663613931931195},
      {-2.5358067912459563, 2.351536355928929},  {-2.3589981362325063, 2.6416466238410745},
      {-2.150802092881636, 2.9384623064811772},  {-1.9042375130658848, 3.2447423782979072},
      {-1.6077584446640416, 3.565230734857235},  {-1.2393195693044308, 3.9094569866637547},
      {-0.7426469067469443, 4.303349183958847}};
  const AnaloguePrototype p = analogue_prototype(Prototype::bessel, 30, 10.0 * std::log10(2.0), 40.0, 2.0);
  ASSERT_EQ(p.poles.pairs.size(), reference.size());
  ASSERT_TRUE(p.poles.reals.empty());
  for (const std::complex<double>& r : reference) {
    double nearest = INFINITY;
    for (const std::complex<double>& q : p.poles.pairs) nearest = std::min(nearest, std::abs(q - r));
    EXPECT_LT(nearest, 1e-13 * std::abs(r)) << r;
  }
}

TEST(BesselPrototype, PolesUpToOrder99MatchTheReferenceToThirteenDigits) {
  // Above order 30 the zeros come from their large-order estimates, not
  // from the zero finder (whose zeros are 20 % off at order 30 and stray
  // into the right half-plane at 99). Reference: scipy's besselap(n,
  // norm='mag'), the poles nearest the real axis, midway and nearest the
  // imaginary axis, and the real pole of an odd order. The reference is
  // itself good to about 1e-14; the 3 dB frequency taken from the
  // recurrence's attenuation (a difference of logarithms near 370) would
  // be off by 2e-13 at order 99.
  struct Case {
    int32_t n;
    std::vector<std::complex<double>> poles;
    double real_pole;  // NaN for an even order
  };
  const Case cases[] = {
      {31, {{-0.7391428671001538, 4.38145282743485}}, -3.2201008949162695},
      {40,
       {{-3.6341508426216484, 0.11753135463845656},
        {-3.012912804854137, 2.502060108540167},
        {-0.7122150578506565, 5.0334825189846715}},
       NAN},
      {70,
       {{-4.7655669459209715, 0.08851771361119179},
        {-4.022488706318942, 3.1366483881590193},
        {-0.6551445763256016, 6.7877434036560045}},
       NAN},
      {99,
       {{-5.646840145744566, 0.14865397169039382},
        {-4.743768481606786, 3.7638596198941867},
        {-0.6213305951619452, 8.14461503964861}},
       -5.648199420829197},
  };
  for (const Case& c : cases) {
    const AnaloguePrototype p = analogue_prototype(Prototype::bessel, c.n, 10.0 * std::log10(2.0), 40.0, 2.0);
    ASSERT_EQ(p.poles.count(), c.n) << c.n;
    for (const std::complex<double>& q : p.poles.pairs) EXPECT_LT(q.real(), 0.0) << c.n << " " << q;
    for (const std::complex<double>& r : c.poles) {
      double nearest = INFINITY;
      for (const std::complex<double>& q : p.poles.pairs) nearest = std::min(nearest, std::abs(q - r));
      EXPECT_LT(nearest, 1e-13 * std::abs(r)) << c.n << " " << r;
    }
    if (c.n % 2 == 1) {
      ASSERT_EQ(p.poles.reals.size(), 1u) << c.n;
      EXPECT_NEAR(p.poles.reals[0], c.real_pole, 1e-13 * std::abs(c.real_pole)) << c.n;
    }
    // Normalised: AP = 3.0103 dB exactly at Omega = 1.
    std::complex<double> response = 1.0;
    for (const std::complex<double>& q : p.poles.pairs)
      response *= std::norm(q) /
                  ((std::complex<double>(0.0, 1.0) - q) * (std::complex<double>(0.0, 1.0) - std::conj(q)));
    for (double r : p.poles.reals) response *= -r / (std::complex<double>(0.0, 1.0) - r);
    EXPECT_NEAR(-20.0 * std::log10(std::abs(response)), 10.0 * std::log10(2.0), 1e-9) << c.n;
  }
}

}  // namespace
}  // namespace iirdesign
