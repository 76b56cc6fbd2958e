// The double-precision Butterworth design against the textbook design of
// the same order (reference numbers from scipy.signal's butter in
// zeros/poles/gain form, its 3-dB edges placed where OMEGAC puts them).
#include <gtest/gtest.h>

#include "iir/tests/zpk_reference.hpp"
#include "selvani/butterworth_prototype.hpp"

namespace selvani {
namespace {

using namespace iir;
using namespace iir::testing;

const ZpkReference kReferences[] = {
    {{"lowpass, odd order", dsp::BandType::lowpass, lowpass_spec(1000, 2000, 10000, 40, 1)},
     kButterworth,
     7,
     0.00015401337422752017,
     {{0.47292468785433911, 0},
      {0.49183118286827776, 0.17515424569524321},
      {0.55387351551692965, 0.35543074190406498},
      {0.67734352154412425, 0.54201676567413604}},
     {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}},
    // The one band type whose prototype edge OMEGAC scales the bandwidth
    // in the transform: the Chebyshev designs, with OMEGAC = 1, leave that
    // placement unexercised.
    {{"bandpass, odd order", dsp::BandType::bandpass, band_spec(1000, 3000, 1500, 2000, 10000, 45, 1)},
     kButterworth,
     5,
     0.00010920095622703889,
     {{0.2781004011750906, 0.9005117485447212},
      {0.3111950164589426, 0.7985736577860582},
      {0.3891052199420814, 0.7359679389660161},
      {0.4836494596425163, 0.7247057184295971},
      {0.5698225032525107, 0.762064676436025}},
     {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}},
    {{"bandstop, even order", dsp::BandType::bandstop, band_spec(1500, 2000, 1000, 3000, 10000, 25, 1)},
     kButterworth,
     4,
     0.21576501764261177,
     {{-0.15535233764844569, 0.79180496679592538},
      {0.059138721530817076, 0.50999299960631217},
      {0.41768872787288391, 0.43853325852750807},
      {0.66630725594884266, 0.55722021348074302}},
     {{0.38196601125010526, 0.92417637183044488},
      {0.38196601125010526, 0.92417637183044488},
      {0.38196601125010526, 0.92417637183044488},
      {0.38196601125010526, 0.92417637183044488}}},
    // Poles within 4e-4 of z = -1, where the single-precision report fails.
    {{"highpass, passband edge near FS/2", dsp::BandType::highpass,
      lowpass_spec(4999.5, 4999.25, 10000, 40, 1)},
     kButterworth,
     14,
     1.0925757999234603e-53,
     {{-0.99996303326651148, 0.00032760649755633135},
      {-0.99989106727362509, 0.00031115654467401313},
      {-0.99982456990478952, 0.00027910891749836171},
      {-0.99976687281805487, 0.0002330728463278806},
      {-0.9997208656992318, 0.00017535756606300486},
      {-0.99968885205139357, 0.00010885636474283677},
      {-0.99967243437756248, 3.6901660114777359e-05}},
     {{1, 0},
      {1, 0},
      {1, 0},
      {1, 0},
      {1, 0},
      {1, 0},
      {1, 0},
      {1, 0},
      {1, 0},
      {1, 0},
      {1, 0},
      {1, 0},
      {1, 0},
      {1, 0}}},
};

TEST(ExactButterworthDesign, AgreesWithTheTextbookDesign) {
  for (const ZpkReference& r : kReferences) expect_matches_reference(r);
}

}  // namespace
}  // namespace selvani
