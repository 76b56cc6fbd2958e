// firdesign's dialogue: the method menu (and the window's), then dravon's
// questions (length, number of bands, each band's edges, amplitudes and
// weights), every number read as written in double. Each design writes
// filter.dat and goes to firdesign.log.
#pragma once

#include <string>

#include "console/console.hpp"

namespace firdesign {

struct DialogueOptions {
  std::string dat_file = "filter.dat";
};

void run_dialogue(console::Console& console, const DialogueOptions& options);

}  // namespace firdesign
