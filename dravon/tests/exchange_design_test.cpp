// The equiripple design entry point: a request of plain bands in, the taps,
// their check and the warnings as data out, with no console.
#include "dravon/exchange_design.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dravon::ExchangeBand;
using dravon::ExchangeRequest;

TEST(ExchangeDesign, DesignsChecksAndWarnsWithoutAConsole) {
  const struct {
    const char* name;
    ExchangeRequest request;
    bool designed, converged;
    std::vector<std::string> warnings;  // the start of each
  } cases[] = {
      {"sound lowpass", {31, {{0, .2f, 1, 1}, {.25f, .5f, 0, 1}}}, true, true, {}},
      {"failed exchange",
       {128, {{0, .1f, 1, 1}, {.3f, .5f, 0, 1}}},
       true,
       false,
       {"the exchange's deviation stopped growing at pass 18", "the design misses its equiripple level",
        "the exchange did not converge: band 2"}},
      {"pass limit",
       {101, {{0, .1f, 1, 1}, {.15f, .2f, 0, 2}, {.25f, .3f, 1, 1}, {.35f, .5f, 0, 2}}},
       true,
       false,
       {"no convergence after 25 iterations", "the design misses its equiripple level",
        "the exchange did not converge: band 3"}},
      {"layout too narrow", {3, {{0, .001f, 1, 1}, {.002f, .003f, 0, 1}}}, false, false, {}},
      {"no band", {31, {}}, false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const dravon::ExchangeDesign d = dravon::design_exchange(c.request);
    EXPECT_EQ(d.refusal.empty(), c.designed) << d.refusal;
    if (!c.designed) continue;
    // The design and the check are those of FIR2 and the check on the same input.
    const dravon::DesignResult r = dravon::design(d.input);
    const auto h = dravon::full_response(r.half_response, c.request.length);
    ASSERT_EQ(d.coefficients.size(), static_cast<std::size_t>(c.request.length));
    for (std::size_t k = 0; k < d.coefficients.size(); ++k) EXPECT_EQ(d.coefficients[k], h[k]);
    const dravon::DesignCheck check =
        dravon::check_design(d.input, r, dravon::written_coefficients(d.coefficients));
    EXPECT_EQ(d.check.deviation, check.deviation);
    EXPECT_EQ(d.converged, c.converged);
    ASSERT_EQ(d.warnings.size(), c.warnings.size());
    for (std::size_t w = 0; w < c.warnings.size(); ++w)
      EXPECT_EQ(d.warnings[w].rfind(c.warnings[w], 0), 0u) << d.warnings[w];
  }
}

}  // namespace
