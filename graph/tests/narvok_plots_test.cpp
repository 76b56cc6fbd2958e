// End to end: narvok, asked for both magnitude plots and the phase plot,
// finds GRAPH on PATH for each of its three plots, and each run leaves its
// SVG beside the data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_runner.hpp"

namespace graph {
namespace {

using testing::TempFolder;
using testing::run_in;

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

TEST(NarvokPlots, LowpassWithAllPlotsLeavesThreeSvgFiles) {
  const std::string narvok = std::string(FDS_BIN_DIR) + "/narvok";
  if (!std::filesystem::exists(narvok)) GTEST_SKIP() << narvok << " is not built";

  TempFolder dir;
  // Any key; plot type 3 (both); magnitude plot type 3 (both); no log;
  // lowpass; rectangular window; 21 coefficients; cutoff .25; quit.
  dir.write("input", "\n3\n3\n0\n1\n1\n21\n.25\n\n");
  // GRAPH is only reachable through PATH: the folder holds no copy.
  run_in(dir, "PATH='" + std::string(FDS_BIN_DIR) + "' '" + narvok + "'");
  ASSERT_NE(dir.read("out").find("The Design is Completed"), std::string::npos)
      << dir.read("out") << dir.read("err");

  for (const std::string name : {"LINPLOT", "LOGPLOT", "PHAPLOT"}) {
    EXPECT_TRUE(dir.exists(name + ".DAT")) << name;
    ASSERT_TRUE(dir.exists(name + ".svg")) << name << " was not drawn; GRAPH said: " << dir.read("err");
    EXPECT_EQ(polyline_point_count(dir.read(name + ".svg")), 513) << name;
  }
  // The screens of the three runs went to narvok's output.
  const std::string out = dir.read("out");
  for (const char* title : {"LINPLOT: normalised", "LOGPLOT: level in dB", "PHAPLOT: phase in degrees"}) {
    EXPECT_NE(out.find(title), std::string::npos) << title;
  }
}

}  // namespace
}  // namespace graph
