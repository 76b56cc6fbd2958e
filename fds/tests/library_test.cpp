// The library's entry points: a design of each kind met, and the requests
// that cannot be designed refused with their reason.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dsp/band_check.hpp"
#include "dsp/response.hpp"
#include "fds/fir.hpp"
#include "fds/iir.hpp"

namespace fds {
namespace {

// |H| at f cycles per sample.
double magnitude(const std::vector<double>& h, double f) {
  return std::abs(dsp::fir_response(h, 2.0 * std::numbers::pi * f));
}

TEST(Library, EachFirDesignerDesignsALowpass) {
  narvok::WindowRequest window;
  window.type = dsp::BandType::lowpass;
  window.window = narvok::WindowType::kHamming;
  window.length = 51;
  window.cutoffs.fc = 0.2f;
  const FirFilter classic_window = design_window_classic(window);

  dravon::ExchangeRequest exchange;
  exchange.length = 31;
  exchange.bands = {{0.0f, 0.2f, 1.0f, 1.0f}, {0.25f, 0.5f, 0.0f, 1.0f}};
  const FirFilter classic_exchange = design_exchange_classic(exchange);

  firdesign::Request request;
  request.spec.bands = {{0.0, 0.2, 1.0, 1.0, 1.0}, {0.25, 0.5, 0.0, 0.0, 1.0}};
  request.length = 101;
  const FirFilter equiripple = design_fir(request);

  struct Case {
    const char* what;
    const FirFilter& filter;
    std::size_t length;
    double stopband;  // the largest |H| at 0.3
  };
  for (const Case& c : {Case{"narvok", classic_window, 51, 0.01}, Case{"dravon", classic_exchange, 31, 0.1},
                        Case{"firdesign", equiripple, 101, 1e-3}}) {
    EXPECT_EQ(c.filter.outcome.status, Status::met) << c.what << ": " << c.filter.outcome.message;
    ASSERT_EQ(c.filter.taps.size(), c.length) << c.what;
    EXPECT_NEAR(magnitude(c.filter.taps, 0.05), 1.0, 0.05) << c.what;
    EXPECT_LT(magnitude(c.filter.taps, 0.3), c.stopband) << c.what;
  }
}

TEST(Library, RequestsThatCannotBeDesignedAreRefusedWithTheirReason) {
  // An even length forces a zero at half the sampling frequency, where
  // this band asks for 1.
  firdesign::Request highpass;
  highpass.spec.bands = {{0.0, 0.2, 0.0, 0.0, 1.0}, {0.25, 0.5, 1.0, 1.0, 1.0}};
  highpass.length = 100;
  const FirFilter refused = design_fir(highpass);
  EXPECT_EQ(refused.outcome.status, Status::refused);
  EXPECT_FALSE(refused.outcome.message.empty());
  EXPECT_TRUE(refused.taps.empty());

  // dravon's exchange fails on this wide transition at 128 taps.
  dravon::ExchangeRequest wide;
  wide.length = 128;
  wide.bands = {{0.0f, 0.1f, 1.0f, 1.0f}, {0.3f, 0.5f, 0.0f, 1.0f}};
  const FirFilter failed = design_exchange_classic(wide);
  EXPECT_EQ(failed.outcome.status, Status::refused);
  EXPECT_EQ(failed.outcome.message, "the exchange did not converge at this length");
}

// Each IIR designer's lowpass (pass to 1000 rad/s, stop from 2000, FS
// 10000, AS 40 dB, AP 1 dB) meets its specification when the suite's
// whole-band check judges the sections again; the orders are each
// prototype's.
TEST(Library, EachIirDesignerDesignsALowpass) {
  const dsp::IirSpec spec{dsp::BandType::lowpass, 2000, 1000, 0, 0, 0, 0, 10000, 40, 1};
  iir::IirRequest classic;
  classic.type = dsp::BandType::lowpass;
  classic.ws = 2000, classic.wp = 1000, classic.fs = 10000, classic.as = 40, classic.ap = 1;
  struct Case {
    const char* what;
    IirFilter filter;
    int32_t order;
  };
  const std::vector<Case> cases = {
      {"elliptic", design_iir(iirdesign::Prototype::elliptic, spec), 4},
      {"Butterworth", design_iir(iirdesign::Prototype::butterworth, spec), 7},
      {"tormesk", design_iir_classic(ClassicPrototype::chebyshev, classic), 5},
      {"selvani", design_iir_classic(ClassicPrototype::butterworth, classic), 7},
  };
  const std::vector<dsp::Band> bands = {{true, 0.0, 1000, false, true}, {false, 2000, 5000, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.filter.outcome.status, Status::met) << c.what << ": " << c.filter.outcome.message;
    EXPECT_EQ(c.filter.order, c.order) << c.what;
    EXPECT_EQ(c.filter.poles.size(), static_cast<std::size_t>(c.order)) << c.what;
    EXPECT_TRUE(dsp::check_bands(c.filter.sections, bands, 10000, 40, 1).meets()) << c.what;
  }
  // What iirdesign's dialogue would not take is refused, with its rule.
  dsp::IirSpec crossed = spec;
  crossed.wp = 3000;
  for (const IirFilter& refused : {design_iir(iirdesign::Prototype::butterworth, spec, 200),
                                   design_iir(iirdesign::Prototype::elliptic, crossed)}) {
    EXPECT_EQ(refused.outcome.status, Status::refused);
    EXPECT_FALSE(refused.outcome.message.empty());
    EXPECT_TRUE(refused.sections.empty());
  }
}

}  // namespace
}  // namespace fds
