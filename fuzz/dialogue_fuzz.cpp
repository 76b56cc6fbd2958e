// One dialogue of the suite with the fuzz input as its answers: narvok,
// dravon, tormesk, selvani or iirdesign, chosen at build time
// (FDS_FUZZ_PROGRAM), the viewer left out. Every file it writes goes to a
// scratch folder; the run must end in one of its statuses.
#include <cstdint>

#include "fuzz/fuzz_support.hpp"

#if FDS_FUZZ_PROGRAM == 1
#include "narvok/dialogue.hpp"
void dialogue(console::Console& c) {
  narvok::run(c, [](const std::string&) {});
}
#elif FDS_FUZZ_PROGRAM == 2
#include "dravon/dialogue.hpp"
void dialogue(console::Console& c) {
  dravon::run(c, [](const std::string&) {});
}
#elif FDS_FUZZ_PROGRAM == 3
#include "tormesk/tormesk.hpp"
void dialogue(console::Console& c) { tormesk::run_tormesk(c); }
#elif FDS_FUZZ_PROGRAM == 4
#include "selvani/selvani.hpp"
void dialogue(console::Console& c) { selvani::run_selvani(c); }
#elif FDS_FUZZ_PROGRAM == 5
#include "iirdesign/iirdesign.hpp"
void dialogue(console::Console& c) { iirdesign::run_iirdesign(c, iirdesign::Options{}); }
#else
#error "FDS_FUZZ_PROGRAM names no dialogue"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enter_scratch_folder();
  const int32_t status = fuzz::run_dialogue_on(dialogue, data, size);
  if (status < 0 || status > console::kStatusWriteFailed) __builtin_trap();
  return 0;
}
