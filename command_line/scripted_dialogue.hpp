// A dialogue run on answers given in advance, out of sight: the way a
// command line designs with the very dialogue a user would answer, so that
// both write the same files to the last byte.
//
// Nothing of the dialogue reaches the screen. Its notices (the report
// lines a user must get to read) are kept, without their control blank.
// When the dialogue asks for more answers than the script holds, one of
// them was refused and asked again: the run ends as if the input had
// ended, and the lines the dialogue showed since the last answer it took
// tell why.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"

namespace console {

struct ScriptedRun {
  int32_t status = kStatusCompleted;  // the dialogue's own exit status
  bool answers_ran_out = false;       // an answer was refused and asked again
  // The non-empty lines shown after the last answer taken (the refusal
  // first), when the answers ran out.
  std::vector<std::string> refusal;
  std::vector<std::string> notices;  // every notice, in order
  // The file that could not be written and stopped the run (a log at the
  // dialogue's start), as the dialogue told it: "Cannot write ...".
  std::string file_stop;
};

ScriptedRun run_scripted(const std::function<void(Console&)>& dialogue,
                         const std::vector<std::string>& answers);

// A run that made no design, told on `err` as "PROGRAM: No design: " with
// the refusal the dialogue showed first; the status of the stop. A run
// stopped by a file that cannot be written tells that file, status 5.
int32_t report_no_design(std::ostream& err, std::string_view program, const ScriptedRun& run);

}  // namespace console
