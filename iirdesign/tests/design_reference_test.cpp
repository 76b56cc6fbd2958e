// Digital zeros, poles and gains of every prototype and band type against
// scipy.signal's designs of the same prototype, order and edges (computed
// once with butter, cheby1, cheby2, ellip and bessel with output='zpk' and
// pasted here). FS = 10000 rad/s, AS = 40 dB, AP = 1 dB (Bessel: 3.0103 dB,
// the 3 dB of scipy's norm='mag'). Edges: lowpass WS 2000 WP 1000, highpass
// WS 1000 WP 2000, bandpass WS 1000, 4000 WP 1500, 3000, bandstop WS 1500,
// 3000 WP 1000, 4000. The reference Butterworth and Chebyshev II designs
// take the 3 dB and the stopband edges that follow from ours; the bandstop
// ones the passband edges moved as ours are (1000, 3618.959044126083).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "iirdesign/design.hpp"
#include "iirdesign/tests/specification.hpp"

namespace iirdesign {
namespace {

using cplx = std::complex<double>;

// One reference design: the inputs that reproduce it, then its roots and gain. AS is no field,
// since spec_of supplies the same value for the whole table.
struct ReferenceCase {
  Prototype prototype;
  Band band;
  int32_t n;
  std::vector<double> edges;  // WS, WP or WS1, WS2, WP1, WP2
  double ap;
  // A complex pair is listed by its upper member alone and a real root once for each time it
  // occurs. A lowpass of order 3 thus has two pole entries, one real and one for a pair, but three
  // zero entries at -1.
  std::vector<cplx> poles, zeros;  // the members on or above the real axis
  // The factor before the product of (z - zero) over the product of (z - pole). For the first case
  // at z = 1 that is 0.0304667 * 8 / (0.578523 * 0.421303) = 1, the gain a Butterworth lowpass has
  // at zero frequency.
  double gain;
};

const ReferenceCase kCases[] = {
    {Prototype::butterworth,
     Band::lowpass,
     3,
     {2000.0, 1000.0},
     1.0,
     {{0.42147750491999925, 0.0}, {0.530553579281761, 0.4482452811344994}},
     {{-1.0, 0.0}, {-1.0, 0.0}, {-1.0, 0.0}},
     0.03046671381401759},
    {Prototype::butterworth,
     Band::highpass,
     3,
     {1000.0, 2000.0},
     1.0,
     {{0.26579194199674117, 0.0}, {0.34623593563500565, 0.5242186166310865}},
     {{1.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}},
     0.33023821157219957},
    {Prototype::butterworth,
     Band::bandpass,
     2,
     {1000.0, 4000.0, 1500.0, 3000.0},
     1.0,
     {{-0.24869902950372064, 0.5915782992918545}, {0.4583891400302588, 0.5212100784779408}},
     {{-1.0, 0.0}, {-1.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}},
     0.20243342695141908},
    {Prototype::butterworth,
     Band::bandstop,
     2,
     {1500.0, 3000.0, 1000.0, 4000.0},
     1.0,
     {{-0.2730384295564364, 0.5683692041854439}, {0.47542315105983246, 0.49709765009424894}},
     {{0.1755705045849462, 0.9844668597366737}, {0.1755705045849462, 0.9844668597366737}},
     0.3733917827546159},
    {Prototype::chebyshev1,
     Band::lowpass,
     3,
     {2000.0, 1000.0},
     1.0,
     {{0.7072462439170881, 0.4960337662720775}, {0.7232974330528497, 0.0}},
     {{-1.0, 0.0}, {-1.0, 0.0}, {-1.0, 0.0}},
     0.011474656882020871},
    {Prototype::chebyshev1,
     Band::highpass,
     3,
     {1000.0, 2000.0},
     1.0,
     {{-0.1903575187250224, 0.0}, {0.24790782164912895, 0.7461989325072419}},
     {{1.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}},
     0.21395680809237075},
    {Prototype::chebyshev1,
     Band::bandpass,
     2,
     {1000.0, 4000.0, 1500.0, 3000.0},
     1.0,
     {{-0.2228607357269624, 0.7452159299089194}, {0.46633340069274093, 0.6584385947864775}},
     {{-1.0, 0.0}, {-1.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}},
     0.13822540868747044},
    {Prototype::chebyshev1,
     Band::bandstop,
     2,
     {1500.0, 3000.0, 1000.0, 4000.0},
     1.0,
     {{-0.4493477472800187, 0.5637100339253149}, {0.6219185885404159, 0.46543872912053935}},
     {{0.17557050458494658, 0.9844668597366737}, {0.17557050458494658, 0.9844668597366737}},
     0.28506977090024865},
    {Prototype::chebyshev2,
     Band::lowpass,
     3,
     {2000.0, 1000.0},
     1.0,
     {{0.5924066692275427, 0.0}, {0.7264227041060952, 0.33228971336531193}},
     {{-1.0, 0.0}, {0.17383379387554965, 0.9847750058296731}},
     0.02284986471083506},
    {Prototype::chebyshev2,
     Band::highpass,
     3,
     {1000.0, 2000.0},
     1.0,
     {{0.024619078015077688, 0.5938410527987126}, {0.040429767458837335, 0.0}},
     {{0.8532596311961241, 0.5214863390071254}, {1.0, 0.0}},
     0.19684153122511663},
    {Prototype::chebyshev2,
     Band::bandpass,
     2,
     {1000.0, 4000.0, 1500.0, 3000.0},
     1.0,
     {{0.06034942856086908, 0.895200916954755}, {0.25378010866334777, 0.8644736744387055}},
     {{-0.7793664663091822, 0.6265683611488363}, {0.8850425910848619, 0.4655100557085681}},
     0.02684693885425587},
    {Prototype::chebyshev2,
     Band::bandstop,
     2,
     {1500.0, 3000.0, 1000.0, 4000.0},
     1.0,
     {{-0.7777291284117499, 0.18850698586818498}, {0.8428839415152458, 0.14131467837216852}},
     {{-0.17890558382643465, 0.9838662470456654}, {0.4897026224612329, 0.8718895237096218}},
     0.059305881963891895},
    {Prototype::elliptic,
     Band::lowpass,
     4,
     {2000.0, 1000.0},
     1.0,
     {{0.7544039181423986, 0.24394796077065042}, {0.7621008516070018, 0.5501219070012364}},
     {{-0.13495635691922, 0.990851543737553}, {0.5704720338885068, 0.821317026824058}},
     0.019674359744325104},
    {Prototype::elliptic,
     Band::highpass,
     3,
     {1000.0, 2000.0},
     1.0,
     {{-0.16222299359970496, 0.0}, {0.25623391229267245, 0.7615209164965435}},
     {{0.8702450463547924, 0.4926190813346003}, {1.0, 0.0}},
     0.2416734652354197},
    {Prototype::elliptic,
     Band::bandpass,
     2,
     {1000.0, 4000.0, 1500.0, 3000.0},
     1.0,
     {{-0.22481622377505983, 0.746168451649753}, {0.46821527525620454, 0.6588252723962187}},
     {{-0.9738922612868396, 0.2270107120943988}, {0.9870738408298715, 0.1602661310114066}},
     0.14447571250105187},
    {Prototype::elliptic,
     Band::bandstop,
     2,
     {1500.0, 3000.0, 1000.0, 4000.0},
     1.0,
     {{-0.4499394819899862, 0.5663236959101542}, {0.6227923577228864, 0.46747121204972014}},
     {{0.0673721400405578, 0.9977279161907596}, {0.27968735712510634, 0.9600911322704597}},
     0.28997258563422423},
    {Prototype::bessel,
     Band::lowpass,
     3,
     {2000.0, 1000.0},
     3.010299956639812,
     {{0.39883282314555907, 0.0}, {0.40946842537578787, 0.34143030825912507}},
     {{-1.0, 0.0}, {-1.0, 0.0}, {-1.0, 0.0}},
     0.034965550946145715},
    {Prototype::bessel,
     Band::highpass,
     3,
     {1000.0, 2000.0},
     3.010299956639812,
     {{0.2909076420917001, 0.0}, {0.3781826742238625, 0.3502688057173003}},
     {{1.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}},
     0.32628912494553625},
    {Prototype::bessel,
     Band::bandpass,
     2,
     {1000.0, 4000.0, 1500.0, 3000.0},
     3.010299956639812,
     {{-0.13105875945513218, 0.5458425488263304}, {0.34667361213722037, 0.5010893881427642}},
     {{-1.0, 0.0}, {-1.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}},
     0.16520829771980836},
    {Prototype::bessel,
     Band::bandstop,
     2,
     {1500.0, 3000.0, 1000.0, 4000.0},
     3.010299956639812,
     {{-0.21546371777223727, 0.44376824044393354}, {0.4065899835791408, 0.3970689996103582}},
     {{0.17557050458494658, 0.9844668597366737}, {0.17557050458494658, 0.9844668597366737}},
     0.3139502511223857},
};

// The edges go through in the order of the table, which must therefore be the order the helper
// expects. AS matters to the roots of the Chebyshev II and elliptic cases, so changing the 40
// invalidates their reference values.
Specification spec_of(const ReferenceCase& c) { return testing::specification(c.band, c.edges, 40.0, c.ap); }

// Every reference root has its own computed root within `tolerance`, and
// no computed root is left over.
void expect_same_roots(std::vector<cplx> computed, const std::vector<cplx>& reference, double tolerance,
                       const std::string& what) {
  // Keeps the members on or above the real axis, as the table does. The limit lies slightly below
  // zero so that a real root with a rounding error in its imaginary part is not thrown away. The
  // vector is a copy, so the design itself is untouched.
  std::erase_if(computed, [](cplx z) { return z.imag() < -1e-13; });
  // Equal sizes are what make the loop below valid: each pass removes one computed root, so at
  // least one is left whenever computed[best] is read. A failure here leaves only this function,
  // and the test goes on with its remaining comparisons.
  ASSERT_EQ(computed.size(), reference.size()) << what;
  for (cplx r : reference) {
    // Takes the nearest root still left, so neither list needs a particular order. This relies on
    // distinct roots lying much further apart than the tolerance.
    std::size_t best = 0;
    for (std::size_t i = 1; i < computed.size(); ++i)
      if (std::abs(computed[i] - r) < std::abs(computed[best] - r)) best = i;
    EXPECT_NEAR(std::abs(computed[best] - r), 0.0, tolerance) << what << " " << r;
    // A matched root is used up. Three reference zeros at -1 therefore need three computed ones,
    // and a single computed zero cannot serve for them all.
    computed.erase(computed.begin() + static_cast<std::ptrdiff_t>(best));
  }
}

// Compares roots and gain separately instead of a frequency response, so a failure tells which
// part of the transformation differs.
TEST(DigitalDesign, ZerosPolesAndGainMatchTheReferenceOfEveryPrototypeAndBand) {
  for (const ReferenceCase& c : kCases) {
    const Specification s = spec_of(c);
    // The order comes from the table and no minimum order is worked out, so a mistake in choosing
    // the order cannot show up here.
    const DigitalDesign d = digital_design(c.prototype, c.n, s, band_geometry(s));
    // The band appears in the message as its enum number, not by name.
    const std::string what =
        std::string(prototype_name(c.prototype)) + " band " + std::to_string(static_cast<int>(c.band));
    // Root tolerances are absolute distances in the z plane, which suits roots that lie on or
    // inside the unit circle.
    expect_same_roots(d.poles, c.poles, 1e-13, what + " poles");
    expect_same_roots(d.zeros, c.zeros, 1e-12, what + " zeros");
    // The gains run from about 0.011 to 0.37, so the tolerance is relative: for 0.0305 it is about
    // 3e-14. The gain also carries the passband level of an even order: the elliptic lowpass of
    // order 4 comes to 0.89125 at z = 1, which is 10^(-1/20), or 1 dB down.
    EXPECT_NEAR(d.gain, c.gain, 1e-12 * c.gain) << what;
  }
}

}  // namespace
}  // namespace iirdesign
