// The programs run as processes, the way a user meets them: at a terminal
// (attributes and Ctrl-C), with a closed standard descriptor, with endless
// input, with a GRAPH planted in the working folder, and on a pipe.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using console::testing::copy_program;
using console::testing::file_exists;
using console::testing::file_lines;
using console::testing::file_text;
using console::testing::last_attribute_sequence;
using console::testing::ProcessRun;
using console::testing::ProcessSetup;
using console::testing::PtyInput;
using console::testing::run_on_pty;
using console::testing::run_process;
using console::testing::script;
using console::testing::write_script;

std::string program(const std::string& name) { return console::testing::program_path(name); }

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class ProgramRun : public console::testing::TempDirTest {};

// After every way out the shell gets the terminal's own colours back: the
// last attribute sequence the program sends is a reset.
TEST_F(ProgramRun, EveryWayOutOfATerminalResetsTheAttributes) {
  const PtyInput key{"x", true};
  struct Case {
    const char* name;
    std::vector<PtyInput> inputs;
    int exit_status;
    int signal;
  };
  const std::vector<Case> cases = {
      {"normal end", {key, {"4\n"}, {"0\n"}, {"\n"}}, 0, 0},
      // At a terminal an answer that is not a number is asked again.
      {"input error, asked again, then end of input", {key, {"x\n"}, {"\x04"}}, 3, 0},
      {"end of input", {key, {"\x04"}}, 3, 0},
      {"Ctrl-C at a prompt", {key, {"\x03"}}, -1, SIGINT},
      {"Ctrl-C at the key wait", {{"\x03", true}}, -1, SIGINT},
  };
  for (const Case& c : cases) {
    const ProcessRun run = run_on_pty(program("narvok"), c.inputs);
    EXPECT_EQ(run.exit_status, c.exit_status) << c.name;
    EXPECT_EQ(run.signal, c.signal) << c.name;
    EXPECT_NE(run.output.find("\x1b[37;40m"), std::string::npos) << c.name;
    EXPECT_EQ(last_attribute_sequence(run.output), "\x1b[0m") << c.name << "\n" << run.output;
  }
}

// Ctrl-C inside the viewer ends the designer too, by SIGINT, with its
// files complete and the terminal restored; a viewer that ends otherwise
// just hands the dialogue back. Two viewers: a stand-in that waits for a
// line in the terminal's cooked mode, so the terminal turns Ctrl-C into
// SIGINT, and the suite's own GRAPH, which takes the terminal raw for its
// key wait, gets Ctrl-C as a byte and turns it into its end by SIGINT.
TEST_F(ProgramRun, CtrlCInTheViewerEndsTheDesignerBySigint) {
  struct Viewer {
    const char* name;
    bool suites_own;
    const char* waiting;  // what the viewer shows while it waits
    bool raw;             // the key is sent as a raw keystroke
  };
  const Viewer viewers[] = {
      {"stand-in", false, "VIEWER-WAITING", false},
      {"GRAPH", true, "Press any key to return", true},
  };
  struct Case {
    const char* name;
    std::string key;
    int exit_status;
    int signal;
  };
  const std::vector<Case> cases = {
      {"Ctrl-C", "\x03", -1, SIGINT},
      {"any other key", "q", 0, 0},
  };
  for (const Viewer& v : viewers) {
    fs::remove_all("bin");
    const std::string narvok = copy_program("narvok", "bin");
    if (v.suites_own) {
      copy_program("GRAPH", "bin");
    } else {
      write_script("bin/GRAPH", "echo VIEWER-WAITING\nread answer\nexit 1\n");
    }
    for (const Case& c : cases) {
      const std::string name = std::string(v.name) + ", " + c.name;
      for (const char* file : {"narvok.LOG", "filter.dat", "LINPLOT.svg"}) fs::remove(file);
      // Log on, linear plot only, a lowpass of 21 with a rectangular window.
      const std::string key = v.raw || c.signal != 0 ? c.key : c.key + "\n";
      const ProcessRun run = run_on_pty(narvok,
                                        {{"x", true},
                                         {"1\n1\n1\n1\n1\n21\n.25\n"},
                                         {key, v.raw, v.waiting},
                                         {"\n", false, "Press RETURN to quit"}},
                                        {"PATH=/usr/bin:/bin"});
      EXPECT_EQ(run.exit_status, c.exit_status) << name << "\n" << run.output;
      EXPECT_EQ(run.signal, c.signal) << name;
      EXPECT_EQ(last_attribute_sequence(run.output), "\x1b[0m") << name;
      EXPECT_EQ(file_lines("filter.dat").size(), 21u) << name;
      EXPECT_FALSE(file_lines("narvok.LOG").empty()) << name;  // every line ends whole
      if (v.suites_own) {
        EXPECT_TRUE(file_exists("LINPLOT.svg")) << name;
      }
      const std::size_t viewer = run.output.find(v.waiting);
      ASSERT_NE(viewer, std::string::npos) << name;
      // Only a viewer that was not interrupted is followed by the next design.
      EXPECT_EQ(run.output.find("Select the Filter Type", viewer) != std::string::npos, c.signal == 0)
          << name;
    }
  }
}

// A program started with standard output closed: its log must not take
// descriptor 1, where its own screen and its viewer's would be written,
// and the lost screen is standard output that cannot be written (5).
TEST_F(ProgramRun, ClosedStandardOutputReceivesNoFile) {
  const std::string narvok = copy_program("narvok", "bin");
  write_script("bin/GRAPH", "echo VIEWER-TEXT\necho VIEWER-MESSAGE >&2\n");
  ProcessSetup setup;
  setup.input = script({"", "1", "1", "1", "1", "1", "21", ".25", ""});
  setup.stdout_closed = true;
  setup.env = {"PATH=/usr/bin:/bin"};
  const ProcessRun fir = run_process(narvok, setup);
  EXPECT_EQ(fir.exit_status, 5);
  EXPECT_NE(fir.output.find("VIEWER-MESSAGE"), std::string::npos);  // standard error still works
  const std::string log = file_text("narvok.LOG");
  EXPECT_NE(log.find("Filter Coefficients:"), std::string::npos);
  EXPECT_EQ(log.find("VIEWER"), std::string::npos) << log;
  EXPECT_EQ(log.find("Select the Filter Type"), std::string::npos);

  // An IIR program's log is created at once: it would receive the screen.
  setup.input = script({"", "1", "2000", "1000", "10000", "40", "1", "0"});
  const ProcessRun iir = run_process(program("tormesk"), setup);
  EXPECT_EQ(iir.exit_status, 5);
  const std::string iir_log = file_text("tormesk.log");
  EXPECT_NE(iir_log.find("LOW_PASS FILTER COEFFICIENTS"), std::string::npos);
  EXPECT_EQ(iir_log.find('\f'), std::string::npos) << iir_log;
}

// /dev/zero as input is one endless answer line: the fatal input error,
// at once and in bounded memory.
TEST_F(ProgramRun, EndlessInputIsTheInputError) {
  for (const char* name : {"narvok", "dravon", "tormesk", "selvani"}) {
    ProcessSetup setup;
    setup.input_file = "/dev/zero";
    setup.time_limit = 10.0;
    const auto start = std::chrono::steady_clock::now();
    const ProcessRun run = run_process(program(name), setup);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.exit_status, 2) << name;
    EXPECT_LT(seconds, 5.0) << name;
    EXPECT_NE(run.output.find("Input error: an answer line longer than 4096 characters"), std::string::npos)
        << name;
  }
}

// The viewer is looked for beside the program, then on PATH's absolute
// directories; a GRAPH in or below the working folder never runs.
TEST_F(ProgramRun, GraphPlantedInTheWorkingFolderDoesNotRun) {
  fs::create_directory("tools");
  for (const char* planted : {"GRAPH", "GRAPH.com", "GRAPH.exe", "tools/GRAPH"}) {
    write_script(planted, ": > planted-ran\n");
  }
  const std::string lonely = copy_program("narvok", "bin");  // no GRAPH beside it
  struct Case {
    const char* name;
    std::string program;
    std::vector<std::string> env;
    bool planted_runs;
    bool suite_graph_runs;
  };
  const std::vector<Case> cases = {
      {"build/bin without PATH", program("narvok"), {"PATH"}, false, true},
      {"no GRAPH anywhere", lonely, {"PATH=/usr/bin:/bin"}, false, false},
      {"PATH names the folder", lonely, {"PATH=/usr/bin:."}, false, false},
      {"an empty PATH entry", lonely, {"PATH=/usr/bin::/bin"}, false, false},
      {"an empty PATH", lonely, {"PATH="}, false, false},
      {"a relative PATH entry", lonely, {"PATH=tools:/usr/bin"}, false, false},
  };
  for (const Case& c : cases) {
    fs::remove("planted-ran");
    fs::remove("LINPLOT.svg");
    ProcessSetup setup;
    setup.input = script({"", "1", "1", "0", "1", "1", "21", ".25", ""});
    setup.env = c.env;
    const ProcessRun run = run_process(c.program, setup);
    EXPECT_EQ(run.exit_status, 0) << c.name << "\n" << run.output;
    EXPECT_EQ(file_lines("LINPLOT.DAT").size(), 513u) << c.name;
    EXPECT_EQ(file_exists("planted-ran"), c.planted_runs) << c.name;
    EXPECT_EQ(file_exists("LINPLOT.svg"), c.suite_graph_runs) << c.name;
  }
}

// On a pipe nothing is wiped: a notice is written once.
TEST_F(ProgramRun, NoticeIsWrittenOnceOnAPipe) {
  struct Case {
    const char* program;
    std::string input;
    std::string notice;
  };
  const std::vector<Case> cases = {
      {"selvani", script({"", "1", "1010", "1000", "10000", "70", ".1", "0"}),
       "No design: this specification needs order"},
      {"narvok", script({"", "4", "0", "1", "6", "21", ".25", "60.", ""}), "KAISER WINDOW-NF=  21"},
      {"narvok", script({"", "4", "0", "2", "7", "20", ".25", "60.", ".1", ""}),
       "Pass or Band-Stop filters, therefore increased by 1"},
  };
  for (const Case& c : cases) {
    const ProcessRun run = run_process(program(c.program), c.input);
    EXPECT_EQ(run.exit_status, 0) << c.program << "\n" << run.output;
    EXPECT_EQ(count(run.output, c.notice), 1) << c.program << "\n" << run.output;
  }
}

}  // namespace
