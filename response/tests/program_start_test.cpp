// The search for GRAPH and its start, with copies of a recording stand-in
// placed in a temporary current directory and temporary PATH directories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "response/plot_stage.hpp"
#include "response/program_start.hpp"
#include "viewer_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using response::program_candidates;

TEST(ProgramCandidates, CurrentDirectoryThenPathInOrderComBeforeExeBeforeBare) {
  struct Case {
    const char* path;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {nullptr, {"./GRAPH.com", "./GRAPH.exe", "./GRAPH"}},
      {"/a:/b/",
       {"./GRAPH.com", "./GRAPH.exe", "./GRAPH", "/a/GRAPH.com", "/a/GRAPH.exe", "/a/GRAPH",
        "/b/GRAPH.com", "/b/GRAPH.exe", "/b/GRAPH"}},
      // An empty entry is the current directory, as for the shell.
      {"/a::",
       {"./GRAPH.com", "./GRAPH.exe", "./GRAPH", "/a/GRAPH.com", "/a/GRAPH.exe", "/a/GRAPH",
        "./GRAPH.com", "./GRAPH.exe", "./GRAPH", "./GRAPH.com", "./GRAPH.exe", "./GRAPH"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(program_candidates("GRAPH", c.path), c.want) << (c.path ? c.path : "(unset)");
  }
}

using ViewerSearch = response::testing::ViewerFixture;

// Which copy runs when several are installed. Places: "." (the current
// directory), "p1" and "p2" (the PATH directories, in that order).
TEST_F(ViewerSearch, FirstCandidateThatStartsIsRun) {
  struct Case {
    std::vector<std::string> installed;  // place/file
    std::vector<std::string> not_executable;
    std::string want;  // place/file that ran, "" for none
  };
  const std::vector<Case> cases = {
      {{"./GRAPH.com", "./GRAPH.exe", "./GRAPH"}, {}, "./GRAPH.com"},
      {{"./GRAPH.exe", "./GRAPH", "p1/GRAPH.com"}, {}, "./GRAPH.exe"},
      {{"./GRAPH", "p1/GRAPH.com"}, {}, "./GRAPH"},
      {{"p1/GRAPH", "p2/GRAPH.com"}, {}, "p1/GRAPH"},
      {{"p2/GRAPH", "p2/GRAPH.exe"}, {}, "p2/GRAPH.exe"},
      // A file of the name that cannot be started is passed over.
      {{"./GRAPH"}, {"./GRAPH.com", "p1/GRAPH.com"}, "./GRAPH"},
      {{}, {"./GRAPH.exe"}, ""},
      {{}, {}, ""},
  };
  for (const Case& c : cases) {
    clean_places();
    for (const std::string& f : c.installed) install(f);
    for (const std::string& f : c.not_executable) install_plain_file(f);
    const bool started = response::run_program_and_wait("GRAPH", {"GRAPH", "LINPLOT"});
    const std::vector<Start> starts = take_starts();
    if (c.want.empty()) {
      EXPECT_FALSE(started);
      EXPECT_TRUE(starts.empty());
    } else {
      EXPECT_TRUE(started) << c.want;
      ASSERT_EQ(starts.size(), 1u) << c.want;
      EXPECT_EQ(starts[0].executable, where(c.want));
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

TEST_F(ViewerSearch, MissingGraphIsSilent) {
  unsetenv("PATH");
  response::graph_viewer()("LOGPLOT");
  EXPECT_TRUE(take_starts().empty());
}

}  // namespace
