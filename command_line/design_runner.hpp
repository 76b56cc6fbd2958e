// The run every designer's command line shares, from the arguments to the
// exit status:
//   1. --help or --version anywhere: answered, nothing else (0, or 5);
//   2. the options read and checked: a UsageError is told with the pointer
//      to --help, status 2, before any file is written;
//   3. the design made before any file (a refusal, NoDesign, is told as
//      "PROGRAM: MESSAGE", status 1);
//   4. the design written (under --strict into staged files), its report
//      and warnings handed back as data;
//   5. the end (finish_design): the files put in place unless --strict
//      finds a warning, the report or the --json document, status 0, 4
//      for a warning under --strict, 5 for a file or standard output that
//      could not be written.
// Under --json every outcome is one JSON document (json_outcome).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "command_line/command_line.hpp"
#include "command_line/command_options.hpp"
#include "command_line/staged_outputs.hpp"

namespace console {

// A design refused before any file is written: its sentence ("No design:
// the transition width ...").
struct NoDesign {
  std::string message;
};

// A design made and written: what the end tells (its warnings among it)
// and, under --json, the design's document.
struct DesignReport {
  DesignEnd end;
  nlohmann::ordered_json document;
};

// A design step's result: the report, or the status of a run that ended
// without one (told on the error stream already).
using DesignStep = std::variant<int32_t, DesignReport>;

struct DesignCommand {
  // Another run taken in place of a design (a dialogue set up by the
  // options, say): its status, or nothing to go on. May be empty.
  std::function<std::optional<int32_t>(std::ostream& err)> instead;
  // Reads and checks the options (throws UsageError); the outputs asked.
  std::function<DesignOutputs(int argc, const char* const* argv)> read;
  // The design made before any file; throws NoDesign. A status ends the
  // run there. May be empty.
  std::function<std::optional<int32_t>(std::ostream& out, std::ostream& err)> check;
  // The design written, through `staged` when its files are staged.
  std::function<DesignStep(StagedOutputs& staged, std::ostream& err)> write;
  // The files are written through StagedOutputs under --strict.
  bool stages = true;
  // Under --json every outcome is one document.
  bool json_outcome = true;
};

// The file a dialogue writes a design into: `shown`, its name for the user
// (`default_name`, or NAME.EXT for --output NAME), and `written`, the
// name the dialogue is to write it under (staged under --strict).
struct DesignFile {
  std::string shown, written;
};
DesignFile stage_design_file(StagedOutputs& staged, const std::string& output, std::string_view extension,
                             const std::string& default_name);

// The files a design's end lists: its own, `log_name` under --log, and the
// three plot files under --plots.
void list_design_files(DesignEnd& end, const std::string& file, const DesignOutputs& outputs,
                       std::string_view log_name);

int32_t run_design_command(const ProgramInfo& program, int argc, const char* const* argv, std::ostream& out,
                           std::ostream& err, const DesignCommand& command);

}  // namespace console
