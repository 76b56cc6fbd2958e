// The check of the double-precision sections, and the sections it checks:
// sound designs over a sweep of specifications, faults it must see, and
// the order of the sections with their gain.
#include "iirdesign/design_check.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>

#include "iirdesign/iirdesign.hpp"
#include "iirdesign/outcome.hpp"
#include "iirdesign/tests/specification.hpp"

namespace iirdesign {
namespace {

Specification lowpass(double ws, double wp, double as, double ap, double fs = 10000.0) {
  Specification s;
  s.band = Band::lowpass;
  s.ws = ws, s.wp = wp, s.fs = fs, s.as = as, s.ap = ap;
  return s;
}

// A random valid specification: edges spread over the band from 0.0005 to
// 0.4995 of FS, AP from 0.01 to 10 dB, AS up to 150 dB.
Specification random_specification(std::mt19937_64& random, Band band) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Specification s;
  s.band = band;
  s.fs = std::pow(10.0, 5.0 * unit(random));
  s.ap = std::pow(10.0, -2.0 + 3.0 * unit(random));
  s.as = std::min(150.0, s.ap + std::pow(10.0, 0.5 + 1.6 * unit(random)));
  std::vector<double> e;
  for (int i = 0; i < (band == Band::lowpass || band == Band::highpass ? 2 : 4); ++i)
    e.push_back((0.0005 + 0.499 * unit(random)) * s.fs);
  std::sort(e.begin(), e.end());
  switch (band) {
    case Band::lowpass: s.wp = e[0], s.ws = e[1]; break;
    case Band::highpass: s.ws = e[0], s.wp = e[1]; break;
    case Band::bandpass: s.ws1 = e[0], s.wp1 = e[1], s.wp2 = e[2], s.ws2 = e[3]; break;
    case Band::bandstop: s.wp1 = e[0], s.ws1 = e[1], s.ws2 = e[2], s.wp2 = e[3]; break;
  }
  return s;
}

TEST(DesignCheck, EveryMinimumOrderDesignOfARandomSweepIsSound) {
  std::mt19937_64 random(21);
  int designed = 0;
  for (int i = 0; i < 60; ++i) {
    for (Prototype p : {Prototype::butterworth, Prototype::chebyshev1, Prototype::chebyshev2,
                        Prototype::elliptic, Prototype::bessel}) {
      for (Band b : {Band::lowpass, Band::highpass, Band::bandpass, Band::bandstop}) {
        const Specification s = random_specification(random, b);
        const Outcome o = design_specification(p, s);
        if (o.status != OutcomeStatus::ok) continue;
        ++designed;
        EXPECT_TRUE(o.check.sound()) << prototype_name(p) << " " << static_cast<int>(b) << " FS " << s.fs
                                     << " AS " << s.as << " AP " << s.ap << " order " << o.order;
        // The closed form's minimum is sound as it is.
        EXPECT_FALSE(o.raised) << prototype_name(p) << " " << static_cast<int>(b);
      }
    }
  }
  EXPECT_GT(designed, 600);
}

TEST(DesignCheck, LimitsTighterThanTheToleranceAreMissedAndTheFiguresStay) {
  // Every design reaches AP at a passband edge, or (Chebyshev II) AS in its
  // stopband: an AP 0.02 dB lower and an AS 0.02 dB higher (twice the
  // tolerance) are missed, with the same figures.
  std::mt19937_64 random(2121);
  int compared = 0;
  for (int i = 0; i < 12; ++i) {
    for (Prototype p :
         {Prototype::butterworth, Prototype::chebyshev1, Prototype::chebyshev2, Prototype::elliptic}) {
      for (Band b : {Band::lowpass, Band::highpass, Band::bandpass, Band::bandstop}) {
        const Specification s = random_specification(random, b);
        const Outcome o = design_specification(p, s);
        if (o.status != OutcomeStatus::ok || o.order > 30 || s.ap < 0.03) continue;
        Specification limits = s;
        limits.ap = s.ap - 2.0 * kCheckToleranceDb;
        limits.as = s.as + 2.0 * kCheckToleranceDb;
        const DesignCheck tighter = check_design(o.design.sections, limits);
        EXPECT_FALSE(tighter.sound()) << prototype_name(p) << " " << static_cast<int>(b);
        ASSERT_EQ(tighter.bands.size(), o.check.bands.size());
        for (std::size_t k = 0; k < tighter.bands.size(); ++k)
          EXPECT_NEAR(tighter.bands[k].attenuation, o.check.bands[k].attenuation, 1e-6)
              << prototype_name(p) << " " << static_cast<int>(b) << " band " << k;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 100);
}

TEST(DesignCheck, AVerdictOnAnEquirippleStopbandHalfAThousandthOfADecibelEitherSideOfTheTolerance) {
  // Elliptic and Chebyshev II stopbands are lobes between zeros on the
  // circle, each reaching AS: the verdict's bound on every lobe must tell
  // an AS 0.0095 dB above from one 0.0105 dB above (the tolerance is
  // 0.01 dB), as the figures do.
  // Besides a sweep, narrow transitions, whose poles lie close to the
  // stopband's edges: the order-20 elliptic bandstop of 150 dB and a
  // lowpass of order 18.
  std::vector<std::pair<Prototype, Specification>> designs = {
      {Prototype::elliptic, testing::specification(Band::bandstop, {1690, 1910, 1680, 1920}, 150, 0.01)},
      {Prototype::elliptic, testing::specification(Band::lowpass, {2002, 2000}, 120, 0.01)},
      {Prototype::chebyshev2, testing::specification(Band::highpass, {1995, 2000}, 100, 0.1)}};
  std::mt19937_64 random(3535);
  for (int i = 0; i < 16; ++i)
    for (Prototype p : {Prototype::chebyshev2, Prototype::elliptic})
      for (Band b : {Band::lowpass, Band::highpass, Band::bandpass, Band::bandstop})
        designs.push_back({p, random_specification(random, b)});
  int compared = 0;
  for (const auto& [p, s] : designs) {
    {
      {
        const Outcome o = design_specification(p, s);
        if (o.status != OutcomeStatus::ok || o.order > 30) continue;
        for (const double above : {0.0095, 0.0105}) {
          Specification limits = s;
          // The stopband's own minimum, which the design may exceed.
          double reached = INFINITY;
          for (const BandResult& r : o.check.bands)
            if (!r.passband) reached = std::min(reached, r.attenuation);
          limits.as = reached + above;
          const bool figures = check_design(o.design.sections, limits, CheckDepth::figures).sound();
          const bool verdict = check_design(o.design.sections, limits, CheckDepth::verdict).sound();
          EXPECT_EQ(verdict, figures) << prototype_name(p) << " " << static_cast<int>(s.band) << " " << above;
          EXPECT_EQ(figures, above < kCheckToleranceDb && o.check.sound()) << prototype_name(p);
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 150);
}

TEST(DesignCheck, EquirippleBandsReachExactlyApAndAs) {
  // An elliptic design of order 5 where order 4.3 would do: its passband
  // ripple is AP and its stopband, beginning before WS, has exactly AS.
  const Specification s = lowpass(2000.0, 1000.0, 40.0, 1.0);
  const Outcome o = design_specification(Prototype::elliptic, s, 5);
  ASSERT_EQ(o.check.bands.size(), 2u);
  EXPECT_NEAR(o.check.bands[0].attenuation, 1.0, 1e-6);
  EXPECT_NEAR(o.check.bands[1].attenuation, 40.0, 1e-6);
  // Chebyshev II of its minimum order: the stopband at exactly AS.
  const Outcome c2 = design_specification(Prototype::chebyshev2, s);
  EXPECT_NEAR(c2.check.bands[1].attenuation, 40.0, 1e-6);
  EXPECT_LE(c2.check.bands[0].attenuation, 1.0);
}

TEST(DesignCheck, SeesAMissedPassbandAMissedStopbandAndAnUnstablePole) {
  const Specification s = lowpass(2000.0, 1000.0, 40.0, 1.0);
  const Outcome o = design_specification(Prototype::chebyshev1, s);
  ASSERT_TRUE(o.check.sound());

  Specification stricter = s;
  stricter.ap = 0.9;
  stricter.as = 60.0;
  const DesignCheck missed = check_design(o.design.sections, stricter);
  EXPECT_FALSE(missed.sound());
  EXPECT_TRUE(missed.stable);
  EXPECT_FALSE(missed.bands[0].met);
  EXPECT_NEAR(missed.bands[0].attenuation, 1.0, 1e-9);  // the edge keeps its 1 dB
  EXPECT_NEAR(missed.bands[0].worst, 1000.0, 1e-6);
  EXPECT_FALSE(missed.bands[1].met);

  std::vector<iir::Biquad> unstable = o.design.sections;
  unstable.back().a[2] = 1.0 + 1e-12;  // a pole pair just outside the circle
  const DesignCheck u = check_design(unstable, s);
  EXPECT_FALSE(u.stable);
  EXPECT_EQ(u.unstable_section, static_cast<int32_t>(unstable.size()));
  EXPECT_FALSE(u.sound());
}

// Sections found by fuzzing on which the check's searches stop at their
// guard: at either depth neither band is shown to meet or to miss, and
// the band lines say it is not proved.
TEST(DesignCheck, ABandTheCheckCouldNotFinishIsNotProved) {
  const std::vector<iir::Biquad> sections = {
      {{2.9205599850137701e204, 2.9205599850137701e-04, 1e-16}, {1.0, -8.2804981639560393e-01, 0.0}},
      {{1.00000002, 2.0, 1.0}, {1.0, -1.5944277108031868e+00, 7.4581479956848540e-01}},
      {{1.0, 2.006, 1.0}, {1.0, -1.5409579673499556e+00, 8.9998291505621919e-01}},
  };
  const Specification s = lowpass(2000.0, 1000.0, 40.0, 3.0);
  for (const CheckDepth depth : {CheckDepth::figures, CheckDepth::verdict}) {
    const DesignCheck c = check_design(sections, s, depth);
    EXPECT_FALSE(c.sound());
    ASSERT_EQ(c.bands.size(), 2u);
    for (const BandResult& b : c.bands) {
      EXPECT_FALSE(b.met);
      EXPECT_FALSE(b.proved);
    }
    const std::vector<std::string> records = check_records(c, s, false, true);
    EXPECT_NE(records[2].find(", NOT PROVED: the check could not finish)"), std::string::npos) << records[2];
  }
}

TEST(DesignCheck, NarrowBandsNearZeroAndHalfTheSamplingFrequencyStaySound) {
  // Poles crowd towards z = 1 or z = -1, where a response summed from the
  // coefficients loses its digits to cancellation.
  struct Case {
    Prototype p;
    Specification s;
  };
  Specification highpass = lowpass(4999.0, 4999.5, 80.0, 0.1);
  highpass.band = Band::highpass;
  highpass.ws = 4998.0, highpass.wp = 4998.5;
  const Case cases[] = {
      {Prototype::elliptic, lowpass(1.2, 1.0, 120.0, 0.1)},
      {Prototype::chebyshev2, lowpass(1.2, 1.0, 120.0, 0.1)},
      {Prototype::butterworth, lowpass(3.0, 1.0, 80.0, 0.5)},
      {Prototype::elliptic, highpass},
  };
  for (const Case& c : cases) {
    const Outcome o = design_specification(c.p, c.s);
    ASSERT_EQ(o.status, OutcomeStatus::ok) << prototype_name(c.p);
    EXPECT_TRUE(o.check.sound()) << prototype_name(c.p) << " order " << o.order;
  }
}

TEST(DesignCheck, AnOrderIsRaisedForARealMissAloneAndThenMeets) {
  // Near 0 and FS/2 the minimum order's response misses by more than the
  // tolerance, and the next order meets; a prototype at its limit by
  // rounding noise keeps its order.
  struct Case {
    Prototype p;
    Specification s;
    int32_t order;
    bool raised;
  };
  Specification highpass =
      lowpass(2.907150982663879e-07, 3.0388490226832621e-07, 42.830864390919217, 0.082725879933510757, 1.0);
  highpass.band = Band::highpass;
  const Case cases[] = {
      {Prototype::elliptic, highpass, 10, true},
      {Prototype::chebyshev1,
       lowpass(0.49999986399806273, 0.49999983445656404, 123.09018665613692, 0.012354219542657368, 1.0), 29,
       true},
      {Prototype::chebyshev2, lowpass(25258.555578036197, 25252.626916849295, 63.205, 0.002717, 50518.0), 4,
       false},
  };
  for (const Case& c : cases) {
    const Outcome o = design_specification(c.p, c.s);
    ASSERT_EQ(o.status, OutcomeStatus::ok) << prototype_name(c.p);
    EXPECT_EQ(o.order, c.order) << prototype_name(c.p);
    EXPECT_EQ(o.raised, c.raised) << prototype_name(c.p);
    EXPECT_TRUE(o.check.sound()) << prototype_name(c.p);
    if (c.raised) {
      // The minimum order misses, by more than the tolerance.
      const Outcome minimum = design_specification(c.p, c.s, c.order - 1);
      EXPECT_FALSE(minimum.check.sound()) << prototype_name(c.p);
    }
  }
}

TEST(Sections, ThePoleClosestToTheCircleComesLastAndTheLargestPassbandGainIsOne) {
  for (Band b : {Band::lowpass, Band::highpass, Band::bandpass, Band::bandstop}) {
    std::mt19937_64 random(static_cast<unsigned>(b));
    const Specification s = random_specification(random, b);
    const Outcome o = design_specification(Prototype::butterworth, s);
    ASSERT_EQ(o.status, OutcomeStatus::ok);
    double previous = 0.0;
    for (const iir::Biquad& q : o.design.sections) {
      // |p|^2 = a2 for a complex pair; the larger real root otherwise.
      const double d = q.a[1] * q.a[1] - 4.0 * q.a[2];
      const double modulus = d < 0.0 ? std::sqrt(q.a[2])
                                     : std::max(std::abs((-q.a[1] + std::sqrt(d)) / 2.0),
                                                std::abs((-q.a[1] - std::sqrt(d)) / 2.0));
      EXPECT_GE(modulus, previous - 1e-15) << static_cast<int>(b);
      previous = modulus;
      EXPECT_EQ(q.a[0], 1.0);
    }
    // A Butterworth response peaks at the image of Omega = 0 with gain 1.
    std::complex<double> z = 1.0;
    if (b == Band::highpass) z = -1.0;
    if (b == Band::bandpass) z = std::polar(1.0, 2.0 * std::atan(std::sqrt(band_geometry(s).w0sq)));
    std::complex<double> h = 1.0;
    for (const iir::Biquad& q : o.design.sections)
      h *= (q.b[0] + q.b[1] / z + q.b[2] / (z * z)) / (q.a[0] + q.a[1] / z + q.a[2] / (z * z));
    EXPECT_NEAR(std::abs(h), 1.0, 1e-12) << static_cast<int>(b);
  }
}

}  // namespace
}  // namespace iirdesign
