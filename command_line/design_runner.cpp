/*
 * Takes a command line through the stages of a design in a fixed order, where each stage can end
 * the run with a status. The caller's DesignCommand supplies the callbacks; run_steps calls them,
 * turns UsageError and NoDesign into messages and statuses, and owns the staging folder.
 * run_design_command is the way in and decides whether the steps write straight to the caller's
 * streams or to those json_outcome hands them.
 */
#include "command_line/design_runner.hpp"

#include <ostream>
#include <utility>

namespace console {
namespace {

int32_t run_steps(const ProgramInfo& program, int argc, const char* const* argv, std::ostream& out,
                  std::ostream& err, const DesignCommand& command) {
  if (const auto status = answer_anywhere(program, argc, argv, out)) return *status;
  if (command.instead) {
    if (const auto status = command.instead(err)) return *status;
  }
  DesignOutputs outputs;
  try {
    outputs = command.read(argc, argv);
  } catch (const UsageError& error) {
    report_usage_error(err, program.name, error);
    return kStatusUsage;
  }
  try {
    if (command.check) {
      if (const auto status = command.check(out, err)) return *status;
    }
  } catch (const NoDesign& refused) {
    err << program.name << ": " << refused.message << "\n";
    return kStatusStopped;
  }
  // Made only after read and check have passed, since an active one changes the current directory.
  // Each return below destroys it, which removes whatever is still staged.
  StagedOutputs staged(command.stages && outputs.strict);
  DesignStep step = command.write(staged, err);
  if (const int32_t* status = std::get_if<int32_t>(&step)) return *status;
  DesignReport& report = std::get<DesignReport>(step);
  // Has to come before finish_design, whose arguments move report.end away.
  if (command.stages) place_staged_files(staged, outputs.strict, report.end);
  return finish_design(out, err, outputs.json, outputs.strict, std::move(report.end),
                       std::move(report.document));
}

}  // namespace

DesignFile stage_design_file(StagedOutputs& staged, const std::string& output, std::string_view extension,
                             const std::string& default_name) {
  DesignFile file;
  // Only a name the user gave goes through design_file_name; the default is used as it stands.
  file.shown = output.empty() ? default_name : design_file_name(output, extension);
  file.written = staged.stage(file.shown);
  return file;
}

void list_design_files(DesignEnd& end, const std::string& file, const DesignOutputs& outputs,
                       std::string_view log_name) {
  end.files.push_back(file);
  if (outputs.log) end.files.emplace_back(log_name);
  if (outputs.plots) end.files.insert(end.files.end(), {"LINPLOT.DAT", "LOGPLOT.DAT", "PHAPLOT.DAT"});
}

int32_t run_design_command(const ProgramInfo& program, int argc, const char* const* argv, std::ostream& out,
                           std::ostream& err, const DesignCommand& command) {
  if (!command.json_outcome) return run_steps(program, argc, argv, out, err, command);
  return json_outcome(program, argc, argv, out, err, [&](std::ostream& o, std::ostream& e) {
    return run_steps(program, argc, argv, o, e, command);
  });
}

}  // namespace console
