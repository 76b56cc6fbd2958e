// The search for GRAPH and its start, with copies of a recording stand-in
// placed in a temporary current directory and temporary PATH directories.
#include "response/program_start.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "response/plot_stage.hpp"
#include "viewer_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using response::program_candidates;

TEST(ProgramCandidates, OwnDirectoryThenPathInOrderComBeforeExeBeforeBare) {
  struct Case {
    const char* own;
    const char* path;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"", nullptr, {}},
      {"/opt/fds/bin", nullptr, {"/opt/fds/bin/GRAPH.com", "/opt/fds/bin/GRAPH.exe", "/opt/fds/bin/GRAPH"}},
      {"/",
       "/a:/b/",
       {"/GRAPH.com", "/GRAPH.exe", "/GRAPH", "/a/GRAPH.com", "/a/GRAPH.exe", "/a/GRAPH", "/b/GRAPH.com",
        "/b/GRAPH.exe", "/b/GRAPH"}},
      // Relative and empty entries name folders below the current one:
      // never searched.
      {"", "/a:.:", {"/a/GRAPH.com", "/a/GRAPH.exe", "/a/GRAPH"}},
      {"", "bin:./tools::/b", {"/b/GRAPH.com", "/b/GRAPH.exe", "/b/GRAPH"}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(program_candidates("GRAPH", c.own, c.path), c.want) << (c.path ? c.path : "(unset)");
  }
}

TEST(ProgramCandidates, OwnDirectoryIsWhereThisExecutableLies) {
  EXPECT_EQ(fs::path(response::own_directory()), fs::canonical("/proc/self/exe").parent_path());
}

using ViewerSearch = response::testing::ViewerFixture;

// Which copy runs when several are installed. Places: "." (the current
// directory), "p1" and "p2" (the PATH directories, in that order unless a
// case names its own PATH).
TEST_F(ViewerSearch, FirstCandidateThatStartsIsRun) {
  struct Case {
    std::vector<std::string> installed;  // place/file
    std::vector<std::string> not_executable;
    std::string want;            // place/file that ran, "" for none
    std::string path = "p1:p2";  // places, ":"-separated
  };
  const std::vector<Case> cases = {
      {{"p1/GRAPH.com", "p1/GRAPH.exe", "p1/GRAPH"}, {}, "p1/GRAPH.com"},
      {{"p1/GRAPH.exe", "p1/GRAPH", "p2/GRAPH.com"}, {}, "p1/GRAPH.exe"},
      {{"p1/GRAPH", "p2/GRAPH.com"}, {}, "p1/GRAPH"},
      {{"p2/GRAPH", "p2/GRAPH.exe"}, {}, "p2/GRAPH.exe"},
      // A file of the name that cannot be started is passed over.
      {{"p2/GRAPH"}, {"p1/GRAPH.com", "p2/GRAPH.com"}, "p2/GRAPH"},
      {{}, {"p1/GRAPH.exe"}, ""},
      {{}, {}, ""},
      // A GRAPH planted in the current directory never runs on its own ...
      {{"./GRAPH", "./GRAPH.com"}, {}, ""},
      {{"./GRAPH", "p2/GRAPH"}, {}, "p2/GRAPH"},
      // ... not even where PATH names it, by "." or an empty entry, or
      // where a relative entry names a folder below it ("=" keeps an
      // entry as written).
      {{"./GRAPH", "p2/GRAPH"}, {}, "p2/GRAPH", "p1:.:p2"},
      {{"./GRAPH.exe", "p1/GRAPH"}, {}, "p1/GRAPH", "p1::p2"},
      {{"./GRAPH.exe", "p2/GRAPH"}, {}, "p2/GRAPH", "p1::p2"},
      {{"p1/GRAPH", "p2/GRAPH"}, {}, "p2/GRAPH", "=p1:p2"},
      {{"./GRAPH"}, {}, "", ""},
  };
  for (const Case& c : cases) {
    clean_places();
    for (const std::string& f : c.installed) install(f);
    for (const std::string& f : c.not_executable) install_plain_file(f);
    // The places of the case's PATH as absolute directories; "." and
    // empty entries stay as they are.
    std::string path;
    std::stringstream places(c.path + ":");
    for (std::string place; std::getline(places, place, ':');) {
      const bool as_written = place.empty() || place == "." || place[0] == '=';
      path += (as_written ? place.substr(place[0] == '=' ? 1 : 0) : where(place)) + ":";
    }
    path.pop_back();
    setenv("PATH", path.c_str(), 1);
    const response::ProgramRun run = response::run_program_and_wait("GRAPH", {"GRAPH", "LINPLOT"});
    const std::vector<Start> starts = take_starts();
    if (c.want.empty()) {
      EXPECT_FALSE(run.started) << path;
      EXPECT_TRUE(starts.empty()) << path;
    } else {
      EXPECT_TRUE(run.started) << c.want;
      ASSERT_EQ(starts.size(), 1u) << c.want;
      EXPECT_EQ(fs::canonical(starts[0].executable), fs::canonical(where(c.want))) << path;
    }
  }
}

TEST_F(ViewerSearch, GraphViewerPassesNameArgumentAndEnvironment) {
  install("p2/GRAPH");
  setenv("FAKE_GRAPH_TAG", "inherited", 1);
  console::testing::write_text_file("PHAPLOT.DAT", " 1\r\n 2\r\n");
  response::graph_viewer()("PHAPLOT");  // the stand-in exits 7: ignored
  const std::vector<Start> starts = take_starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].executable, where("p2/GRAPH"));
  EXPECT_EQ(starts[0].argv0, "GRAPH");
  EXPECT_EQ(starts[0].plot, "PHAPLOT");
  EXPECT_EQ(starts[0].argc, 2);
  EXPECT_EQ(starts[0].data_lines, 2);
  EXPECT_EQ(starts[0].tag, "inherited");
}

// The viewer is looked up at the first plot of a run only: a copy that
// appears earlier in the search order later is not seen, and a run that
// found none looks no more.
TEST_F(ViewerSearch, GraphIsLookedUpOncePerRun) {
  console::testing::write_text_file("LINPLOT.DAT", " 1\r\n");
  install("p2/GRAPH");
  const response::ViewerStart viewer = response::graph_viewer();
  viewer("LINPLOT");
  install("p1/GRAPH");
  viewer("LINPLOT");
  std::vector<Start> starts = take_starts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].executable, where("p2/GRAPH"));

  clean_places();
  const response::ViewerStart none_found = response::graph_viewer();
  none_found("LINPLOT");
  install("p1/GRAPH");
  none_found("LINPLOT");
  EXPECT_TRUE(take_starts().empty());
  // A new run finds it.
  response::graph_viewer()("LINPLOT");
  EXPECT_EQ(take_starts().size(), 1u);
}

TEST_F(ViewerSearch, MissingGraphIsSilent) {
  unsetenv("PATH");
  response::graph_viewer()("LOGPLOT");
  EXPECT_TRUE(take_starts().empty());
}

}  // namespace
