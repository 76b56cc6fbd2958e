// The fixture of the FIR programs' dialogue tests: a temporary working
// directory and a viewer that records the plots it is started on.
#pragma once

#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "response/plot_stage.hpp"

namespace response::testing {

using DialogueEntry = void (*)(console::Console&, const ViewerStart&);

template <DialogueEntry Dialogue>
class FirDialogueTest : public console::testing::TempDirTest {
 protected:
  console::testing::ScriptRun run(const std::string& answers, bool as_terminal = false) {
    return console::testing::run_script([this](console::Console& c) { Dialogue(c, viewer_); }, answers,
                                        as_terminal);
  }
  std::vector<std::string> viewer_calls_;
  ViewerStart viewer_ = [this](const std::string& plot) { viewer_calls_.push_back(plot); };
};

}  // namespace response::testing
