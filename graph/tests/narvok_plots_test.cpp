// End to end: narvok, asked for both magnitude plots and the phase plot,
// finds GRAPH on PATH for each of its three plots, and each run leaves its
// SVG beside the data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/tests/test_support.hpp"

namespace graph {
namespace {

using console::testing::file_exists;
using console::testing::file_text;
using console::testing::run_process;

class NarvokPlots : public console::testing::TempDirTest {};

// Points of all the curve's polylines: a phase curve that wraps is drawn
// as several, broken at the wraps.
int polyline_point_count(const std::string& svg) {
  int pairs = 0;
  bool any = false;
  for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) {
    any = true;
    const std::size_t from = svg.find("points=\"", at) + 8;
    const std::string points = svg.substr(from, svg.find('"', from) - from);
    for (char c : points) pairs += c == ',' ? 1 : 0;
  }
  return any ? pairs : -1;
}

TEST_F(NarvokPlots, LowpassWithAllPlotsLeavesThreeSvgFiles) {
  const std::string narvok = console::testing::program_path("narvok");
  if (!std::filesystem::exists(narvok)) GTEST_SKIP() << narvok << " is not built";

  // Any key; plot type 3 (both); magnitude plot type 3 (both); no log;
  // lowpass; rectangular window; 21 coefficients; cutoff .25; quit.
  // GRAPH is only reachable through PATH: the folder holds no copy.
  const console::testing::ProcessRun run =
      run_process(narvok, "\n3\n3\n0\n1\n1\n21\n.25\n\n", console::testing::programs_dir());
  ASSERT_NE(run.output.find("The Design is Completed"), std::string::npos) << run.output;

  for (const std::string name : {"LINPLOT", "LOGPLOT", "PHAPLOT"}) {
    EXPECT_TRUE(file_exists(name + ".DAT")) << name;
    ASSERT_TRUE(file_exists(name + ".svg")) << name << " was not drawn; the run showed: " << run.output;
    EXPECT_EQ(polyline_point_count(file_text(name + ".svg")), 513) << name;
  }
  // The screens of the three runs went to narvok's output.
  const std::string& out = run.output;
  for (const char* title : {"LINPLOT: normalised", "LOGPLOT: level in dB", "PHAPLOT: phase in degrees"}) {
    EXPECT_NE(out.find(title), std::string::npos) << title;
  }
}

}  // namespace
}  // namespace graph
