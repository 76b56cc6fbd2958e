// The response of high-order designs against scipy.signal's design of the
// same prototype, order and edges (sosfreqz, computed once and pasted
// here; FS = 10000 rad/s): |H| within 1e-9 relative in the passband, the
// level within 1e-6 dB beyond it, down to -150 dB. The Butterworth
// reference takes the 3 dB frequency that follows from ours.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

#include "iirdesign/design.hpp"
#include "iirdesign/tests/specification.hpp"

namespace iirdesign {
namespace {

// One design with its reference values, split by how they are compared: as magnitudes in the
// passband and as decibels outside it.
struct ResponseCase {
  Prototype prototype;
  Band band;
  int32_t n;
  // Stopband edges first, as testing::specification reads them: two values are WS, WP and four are
  // WS1, WS2, WP1, WP2.
  std::vector<double> edges;
  double as, ap;
  std::vector<std::pair<double, double>> passband;  // rad/s, |H|
  // Positive numbers are attenuation. The points lie in the transition band as well as in the
  // stopband, such as 1700 rad/s between WS = 1000 and WP = 2000.
  std::vector<std::pair<double, double>> beyond;    // rad/s, dB below 1
};

const ResponseCase kCases[] = {
    {Prototype::elliptic,
     Band::bandpass,
     12,
     {1000.0, 4000.0, 1500.0, 3000.0},
     120.0,
     0.1,
     {{1500.0, 0.9885530946569361},
      {2000.0, 0.9905365599606674},
      {2500.0, 0.9894759265658981},
      {3000.0, 0.988553094656939}},
     {{1000.0, 120.34604757539017},
      {1400.0, 66.21162261259235},
      {1300.0, 124.92975298047186},
      {3200.0, 120.92777639345043},
      {4000.0, 123.03284030951197},
      {4500.0, 135.26894956860963}}},
    {Prototype::chebyshev1,
     Band::lowpass,
     20,
     {2000.0, 1000.0},
     150.0,
     0.5,
     {{250.0, 0.9980362322663895},
      {500.0, 0.969338928057366},
      {750.0, 0.9783535243499953},
      {1000.0, 0.9440608762859006}},
     {{1020.0, 20.776966201667904},
      {1050.0, 41.53684436616036},
      {1100.0, 64.8833400190581},
      {1200.0, 97.69732336847318},
      {1400.0, 143.72945390814044}}},
    {Prototype::chebyshev2,
     Band::highpass,
     15,
     {1000.0, 2000.0},
     100.0,
     1.0,
     {{2000.0, 0.9999999968944216},
      {3000.0, 0.9999999999999992},
      {4000.0, 0.9999999999999991},
      {4999.0, 0.999999999999999}},
     {{1000.0, 99.9999999999993},
      {1700.0, 3.3397165378527535e-05},
      {1300.0, 4.512198075361522},
      {700.0, 100.65750432299515},
      {10.0, 116.80100716578634}}},
    {Prototype::butterworth,
     Band::lowpass,
     30,
     {3000.0, 1000.0},
     150.0,
     1.0,
     {{250.0, 1.000000000000001},
      {500.0, 1.0000000000000004},
      {750.0, 0.9999999983141972},
      {1000.0, 0.8912509381337476}},
     {{1020.0, 2.841310682572447},
      {1050.0, 8.439839492380914},
      {1100.0, 20.89911086193181},
      {1200.0, 45.63597771905478},
      {1400.0, 90.63749868083208}}},
    {Prototype::elliptic,
     Band::lowpass,
     40,
     {1000.1, 1000.0},
     150.0,
     10.0,
     {{250.0, 0.3377782306865794},
      {500.0, 0.33224511279548996},
      {750.0, 0.6500040277337},
      {1000.0, 0.31622776600856334}},
     {{1000.01, 35.08784000993793}, {1000.03, 60.42828229935691}, {1000.06, 90.73508531872295}}},
};

// Multiplies the sections' responses at w, which is in rad/s like fs, so only their ratio counts.
// An empty list gives 1.
std::complex<double> response(const std::vector<iir::Biquad>& sections, double w, double fs) {
  // This is z^-1 on the unit circle: w = 0 gives 1, w = fs/4 gives -j and w = fs/2 gives -1.
  const std::complex<double> x = std::polar(1.0, -2.0 * std::numbers::pi * w / fs);
  std::complex<double> h = 1.0;
  for (const iir::Biquad& s : sections)
    h *= (s.b[0] + x * (s.b[1] + x * s.b[2])) / (s.a[0] + x * (s.a[1] + x * s.a[2]));
  return h;
}

TEST(DesignResponse, HighOrderDesignsMatchTheReferenceInEveryBand) {
  for (const ResponseCase& c : kCases) {
    const Specification s = testing::specification(c.band, c.edges, c.as, c.ap);
    // The order comes from the case, not from minimum_order, so that both designs have the same
    // order even where the specification could be met with less.
    const DigitalDesign d = digital_design(c.prototype, c.n, s, band_geometry(s));
    for (const auto& [w, magnitude] : c.passband)
      EXPECT_NEAR(std::abs(response(d.sections, w, s.fs)), magnitude, 1e-9 * magnitude)
          << prototype_name(c.prototype) << " " << c.n << " at " << w;
    // Decibels keep the test sharp where |H| is tiny: 1e-6 dB is about 1.2e-7 relative at any
    // level, whereas an absolute 1e-9 would be over 1 % of the 6.5e-8 left at 143.7 dB.
    for (const auto& [w, db] : c.beyond)
      EXPECT_NEAR(-20.0 * std::log10(std::abs(response(d.sections, w, s.fs))), db, 1e-6)
          << prototype_name(c.prototype) << " " << c.n << " at " << w;
  }
}

}  // namespace
}  // namespace iirdesign
