// `cmake --install` of the build into a fresh prefix: every program the
// build registers (build/programs.txt) in bin/ runs from there, and their manual pages in share/man/man1 are
// found by man once bin/ is on PATH, and format without a warning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "man/tests/shell_run.hpp"

namespace {

using suite::testing::quoted;
using suite::testing::run_shell;

// Every program registered by fds_add_program, so that a new one without
// its installation or manual page fails here.
std::vector<std::string> registered_programs() {
  std::vector<std::string> names;
  std::istringstream lines(console::testing::file_text(std::string(FDS_BUILD_DIR) + "/programs.txt"));
  for (std::string name; std::getline(lines, name);)
    if (!name.empty()) names.push_back(name);
  return names;
}

bool have(const std::string& tool) { return run_shell("command -v " + tool).status == 0; }

class SuiteInstall : public console::testing::TempDirTest {};

TEST_F(SuiteInstall, PutsTheProgramsAndTheirManualPagesUnderThePrefix) {
  const std::string prefix = dir() + "/prefix";
  const auto install = run_shell(quoted(FDS_CMAKE_COMMAND) + " --install " + quoted(FDS_BUILD_DIR) +
                                 " --prefix " + quoted(prefix));
  ASSERT_EQ(install.status, 0) << install.out << install.err;

  const std::vector<std::string> programs = registered_programs();
  for (const char* classic : {"narvok", "dravon", "tormesk", "selvani", "GRAPH"})
    EXPECT_NE(std::find(programs.begin(), programs.end(), classic), programs.end()) << classic;
  for (const std::string& program : programs) {
    const std::string installed = prefix + "/bin/" + program;
    EXPECT_EQ(access(installed.c_str(), X_OK), 0) << installed;
    // On PATH, by its bare name, as a user would start it.
    const auto version =
        run_shell("PATH=" + quoted(prefix + "/bin") + ":/usr/bin:/bin " + program + " --version");
    EXPECT_EQ(version.status, 0) << program;
    EXPECT_EQ(version.out, program + " (digital filter design suite) " + FDS_PROJECT_VERSION + "\n");

    const std::string page = prefix + "/share/man/man1/" + program + ".1";
    ASSERT_TRUE(std::filesystem::exists(page)) << page;
    EXPECT_NE(console::testing::file_text(page).find(FDS_PROJECT_VERSION), std::string::npos)
        << page << " does not carry the version";
    if (have("man")) {
      // man derives share/man from bin/ on PATH: nothing more to set.
      const auto found =
          run_shell("unset MANPATH; PATH=" + quoted(prefix + "/bin") + ":/usr/bin:/bin man -w " + program);
      EXPECT_EQ(found.status, 0) << program << found.err;
      EXPECT_EQ(found.out, page + "\n");
    }
    if (have("groff")) {
      const auto typeset = run_shell("groff -ww -z -man " + quoted(page));
      EXPECT_EQ(typeset.status, 0) << page;
      EXPECT_EQ(typeset.err, "") << page;
    }
  }
}

// An installed designer started by its full path, with no PATH at all,
// finds the GRAPH installed beside it: the three plots get their SVG files.
TEST_F(SuiteInstall, InstalledDesignerFindsTheViewerBesideIt) {
  const std::string prefix = dir() + "/prefix";
  const auto install = run_shell(quoted(FDS_CMAKE_COMMAND) + " --install " + quoted(FDS_BUILD_DIR) +
                                 " --prefix " + quoted(prefix));
  ASSERT_EQ(install.status, 0) << install.out << install.err;

  // Plot type 3, magnitude type 3, no log; a 21-coefficient Hamming lowpass.
  const auto run = run_shell("env -i " + quoted(prefix + "/bin/narvok"), "\n3\n3\n0\n1\n3\n21\n.25\n\n");
  ASSERT_EQ(run.status, 0) << run.err;
  for (const std::string plot : {"LINPLOT", "LOGPLOT", "PHAPLOT"})
    EXPECT_TRUE(std::filesystem::exists("work/" + plot + ".svg")) << plot << " was not drawn";
}

}  // namespace
