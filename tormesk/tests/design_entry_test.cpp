// The pure design of the IIR programs against what the dialogue writes:
// filter.sos holds the entry point's sections to the byte, and a request
// the dialogue refuses is refused by the entry point with the same
// reason, with nothing designed.
#include "iir/design_entry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "iir/chebyshev_prototype.hpp"
#include "iir/dialogue.hpp"
#include "iir/sos_file.hpp"
#include "tormesk/tormesk.hpp"

namespace tormesk {
namespace {

using console::testing::file_text;
using console::testing::run_script;

class DesignEntry : public console::testing::TempDirTest {};

TEST_F(DesignEntry, FilterSosHoldsTheEntryPointsDesign) {
  const struct {
    const char* name;
    iir::IirRequest request;
    std::vector<std::string> answers;
  } cases[] = {
      {"lowpass",
       {dsp::BandType::lowpass, 2000, 1000, 0, 0, 0, 0, 10000, 40, 1},
       {"1", "2000", "1000", "10000", "40", "1"}},
      {"bandstop",
       {dsp::BandType::bandstop, 0, 0, 1500, 2000, 1000, 3000, 10000, 40, 0.5},
       {"4", "1500", "2000", "1000", "3000", "10000", "40", "0.5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const iir::IirDesign d = iir::design_iir(iir::kChebyshev, c.request);
    ASSERT_TRUE(d.ok());
    EXPECT_TRUE(d.sos_check.meets());
    EXPECT_EQ(d.sos.poles.size(), d.sos.zeros.size());
    std::vector<std::string> answers{""};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    answers.push_back("0");
    std::string piped;
    for (const std::string& a : answers) piped += a + "\n";
    ASSERT_EQ(run_script(run_tormesk, piped).status, 0);
    const iir::SosHeader header{"tormesk", 1, d.type, d.exact, d.order, d.report.n};
    EXPECT_EQ(file_text("filter.sos"), iir::sos_text(header, d.sos.sections));
  }
}

TEST_F(DesignEntry, ARefusedRequestDesignsNothing) {
  // Order 200 is needed; the limit is 99.
  const iir::IirRequest r{dsp::BandType::lowpass, 1001, 1000, 0, 0, 0, 0, 10000, 70, 0.01};
  const iir::IirDesign d = iir::design_iir(iir::kChebyshev, r);
  EXPECT_FALSE(d.ok());
  EXPECT_EQ(d.report.status, iir::DesignStatus::AboveLimit);
  EXPECT_TRUE(d.sos.sections.empty());
  EXPECT_EQ(iir::refusal_text(d.report).rfind("No design: this specification needs order", 0), 0u);
}

}  // namespace
}  // namespace tormesk
