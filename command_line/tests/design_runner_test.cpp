// The run a designer's command line shares: each way a run ends gives its
// status and its lines, and no step runs after the one that ended it.
#include "command_line/design_runner.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"

namespace console {
namespace {

// Its strings reappear in the expected texts. The refused JSON case expects version 9.9 although
// write, which also names it, never ran there.
constexpr ProgramInfo kProgram{"prog", "Usage: prog\n", "9.9"};

// Picks the step that ends the run: usage makes read throw, refused makes check throw, stopped
// makes check return a status, and designed lets write be reached.
enum class Ends { usage, refused, stopped, designed };

struct Case {
  const char* name;
  // Entry 0 is the program's own name, so read starts looking at entry 1.
  std::vector<const char*> argv;
  Ends ends;
  // Copied by command_of into both the warnings and the notices of the report.
  std::vector<std::string> warnings;
  int32_t status;
  std::string out, err;  // `out` as its start for a JSON document
};

// A command whose steps end as the case says; `steps` records the steps run.
DesignCommand command_of(const Case& c, std::string& steps) {
  // The three lambdas hold references to the case and to `steps`, so both must outlive the
  // returned command; the test's loop keeps them alive until the run is over.
  DesignCommand command;
  command.stages = false;
  command.read = [&c, &steps](int argc, const char* const* argv) {
    // Each step records itself before it can throw or return, so the step that ended the run is in
    // the list too.
    steps += "read ";
    if (c.ends == Ends::usage) throw UsageError{"--x", "takes 1 to 3"};
    DesignOutputs outputs;
    for (int i = 1; i < argc; ++i) {
      outputs.json = outputs.json || std::string(argv[i]) == "--json";
      outputs.strict = outputs.strict || std::string(argv[i]) == "--strict";
    }
    return outputs;
  };
  // The two failing ends differ in who writes the message: a NoDesign leaves it to the runner,
  // which adds the program's name, while a returned status means check has written its own line.
  // An empty optional lets the run go on to write.
  command.check = [&c, &steps](std::ostream&, std::ostream& err) -> std::optional<int32_t> {
    steps += "check ";
    if (c.ends == Ends::refused) throw NoDesign{"No design: too narrow"};
    if (c.ends == Ends::stopped) {
      err << "prog: stopped\n";
      return kStatusStopped;
    }
    return std::nullopt;
  };
  command.write = [&c, &steps](StagedOutputs&, std::ostream&) -> DesignStep {
    steps += "write ";
    DesignReport report;
    report.end.lines = {"Length: 5"};
    // The same text goes in twice but is expected once on `out`. The strict file test below sets
    // only the warnings and expects no such line, so the line shown comes from the notices, while
    // the warnings decide the status.
    report.end.warnings = c.warnings;
    report.end.notices = c.warnings;
    report.document = json_document("prog", "9.9");
    return report;
  };
  return command;
}

TEST(DesignRunner, EachEndGivesItsStatusAndLines) {
  const std::string help_pointer = "Run 'prog --help' for the options.\n";
  const Case cases[] = {
      {"usage",
       {"prog", "--x", "9"},
       Ends::usage,
       {},
       kStatusUsage,
       "",
       "prog: --x: takes 1 to 3\n" + help_pointer},
      {"refused", {"prog"}, Ends::refused, {}, kStatusStopped, "", "prog: No design: too narrow\n"},
      {"stopped", {"prog"}, Ends::stopped, {}, kStatusStopped, "", "prog: stopped\n"},
      {"designed", {"prog"}, Ends::designed, {}, kStatusCompleted, "Length: 5\n", ""},
      {"warning", {"prog"}, Ends::designed, {"Warning: w"}, kStatusCompleted, "Length: 5\nWarning: w\n", ""},
      {"strict",
       {"prog", "--strict"},
       Ends::designed,
       {"Warning: w"},
       kStatusWarning,
       "Length: 5\nWarning: w\n",
       ""},
      {"help", {"prog", "--x", "--help"}, Ends::usage, {}, kStatusCompleted, "Usage: prog\n", ""},
      {"json refused",
       {"prog", "--json"},
       Ends::refused,
       {},
       kStatusStopped,
       "{\n  \"program\": \"prog\",\n  \"version\": \"9.9\",\n  \"status\": 1,\n  \"message\": \"prog: No "
       "design: "
       "too narrow\"\n}\n",
       "prog: No design: too narrow\n"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that each case starts with an empty record of steps.
    std::string steps;
    const DesignCommand command = command_of(c, steps);
    std::ostringstream out, err;
    const int32_t status =
        run_design_command(kProgram, static_cast<int>(c.argv.size()), c.argv.data(), out, err, command);
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(out.str(), c.out) << c.name;
    EXPECT_EQ(err.str(), c.err) << c.name;
    // Two cases share Ends::usage and are told apart by their status. With --help, even as the
    // second argument, no step may run: had read been called, it would have thrown on --x and left
    // "read " here.
    const std::string expected_steps = c.ends == Ends::usage      ? (c.status == kStatusUsage ? "read " : "")
                                       : c.ends == Ends::designed ? "read check write "
                                                                  : "read check ";
    EXPECT_EQ(steps, expected_steps) << c.name;
  }
}

class DesignRunnerFiles : public testing::TempDirTest {};

// Under --strict a design that warns has its staged files withheld and
// says so; without a warning they take their places.
TEST_F(DesignRunnerFiles, StrictWithholdsTheFilesOfAWarning) {
  // The warning run must come first. It expects made.dat to be absent, and the run without a
  // warning leaves that file behind.
  for (const bool warns : {true, false}) {
    // Unlike in command_of, `check` and `stages` keep their default values here.
    DesignCommand command;
    command.read = [](int, const char* const*) {
      DesignOutputs outputs;
      // Strictness comes from what read returns, not from the arguments, which hold the program's
      // name alone.
      outputs.strict = true;
      return outputs;
    };
    command.write = [warns](StagedOutputs& staged, std::ostream&) -> DesignStep {
      // The text is written to the path that stage() gives back; made.dat itself may appear only
      // once the run has ended without a warning.
      testing::write_text_file(staged.stage("made.dat"), "1\n");
      DesignReport report;
      if (warns) report.end.warnings = {"Warning: w"};
      report.end.files = {"made.dat"};
      return report;
    };
    const char* argv[] = {"prog"};
    std::ostringstream out, err;
    const int32_t status = run_design_command(kProgram, 1, argv, out, err, command);
    EXPECT_EQ(status, warns ? kStatusWarning : kStatusCompleted);
    EXPECT_EQ(testing::file_exists("made.dat"), !warns);
    // The file listed in the report's end is not printed in either run, so without a warning
    // nothing at all is expected on `out`.
    EXPECT_EQ(out.str(), warns ? "No file written: the design has a warning and --strict is given\n" : "");
  }
}

// The design file takes --output's name (its extension added once) or the
// program's own, is written under another name only when staged, and the
// end lists it with the log and the plot files the options ask for.
TEST_F(DesignRunnerFiles, TheDesignFileIsNamedAndListedAsTheOptionsAsk) {
  struct FileCase {
    std::string output;
    bool strict, log, plots;
    std::string shown;
    std::vector<std::string> files;
  };
  // An empty name falls back to filter.dat, "lp" gains the extension, and "lp.dat" stays as it is
  // instead of becoming lp.dat.dat.
  const FileCase cases[] = {
      {"", false, false, false, "filter.dat", {"filter.dat"}},
      {"lp", true, true, false, "lp.dat", {"lp.dat", "prog.LOG"}},
      {"lp.dat", false, false, true, "lp.dat", {"lp.dat", "LINPLOT.DAT", "LOGPLOT.DAT", "PHAPLOT.DAT"}},
  };
  for (const FileCase& c : cases) {
    StagedOutputs staged(c.strict);
    ASSERT_EQ(staged.active(), c.strict) << c.output;
    const DesignFile file = stage_design_file(staged, c.output, ".dat", "filter.dat");
    EXPECT_EQ(file.shown, c.shown) << c.output;
    // The two names must differ exactly when the outputs are staged, so this checks both
    // directions at once.
    EXPECT_EQ(file.written != file.shown, c.strict) << c.output;
    DesignOutputs outputs;
    outputs.output = c.output;
    outputs.log = c.log;
    outputs.plots = c.plots;
    DesignEnd end;
    // The log's name is passed in every case but may be listed only when the log option is on. The
    // comparison below also fixes the order: design file, log, plots.
    list_design_files(end, file.shown, outputs, "prog.LOG");
    EXPECT_EQ(end.files, c.files) << c.output;
  }
}

}  // namespace
}  // namespace console
