// The real dravon binary with piped answers.
#include <gtest/gtest.h>

#include "console/tests/test_support.hpp"

namespace {

using console::testing::file_lines;
using console::testing::run_process;
using console::testing::script;

const std::string kDravon = console::testing::program_path("dravon");

class DravonProgram : public console::testing::TempDirTest {};

TEST_F(DravonProgram, PipedAnswersDesignABandpass) {
  // Both this list and the command order matter: each string answers the next prompt, and an empty
  // one is a bare Enter.
  const auto run = run_process(kDravon, script({"", "4", "1", "1", "41", "3", "0", ".1", ".15", ".3", ".35",
                                                ".5", "0", "1.", "0", "10.", "1.", "10.", ""}));
  EXPECT_EQ(run.exit_status, 0) << run.output;
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);  // no escapes on a pipe
  EXPECT_NE(run.output.find("The Design is Completed"), std::string::npos);
  const auto h = file_lines("filter.dat");
  // Stops the test here on a wrong length, since the loop below indexes up to h[40].
  ASSERT_EQ(h.size(), 41u);
  // A linear-phase filter has mirrored coefficients: h[0] equals h[40], and h[20] is its own
  // partner.
  for (std::size_t p = 0; p < 41; ++p) EXPECT_EQ(h[p], h[40 - p]);
  EXPECT_EQ(file_lines("dravon.LOG")[6], "            41");
}

TEST_F(DravonProgram, ExitStatusTellsHowTheRunEnded) {
  // The first four answers match in both runs, so the fifth alone decides the status: x gives 2,
  // 21 gives 3.
  EXPECT_EQ(run_process(kDravon, script({"", "4", "0", "1", "x"})).exit_status, 2);
  EXPECT_EQ(run_process(kDravon, script({"", "4", "0", "1", "21"})).exit_status, 3);
}

}  // namespace
