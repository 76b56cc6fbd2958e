// iirdesign: IIR filters from every classic prototype, in double
// precision. Its dialogue is that of the IIR programs, preceded by the
// prototype menu; each design writes filter.sos and goes to iirdesign.log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "iirdesign/design_check.hpp"
#include "iirdesign/outcome.hpp"

namespace iirdesign {

inline constexpr const char* kLogName = "iirdesign.log";

struct Options {
  std::optional<Prototype> prototype;    // given: the prototype menu is not shown
  std::optional<int32_t> order;          // given: this order in place of the minimum
  bool hertz = false;                    // frequencies in Hz rather than rad/s
  std::string sos_file = "filter.sos";   // the file of the latest design's sections
  std::string sos_shown = "filter.sos";  // its name as the user gave it (sos_file may be a staged name)
  bool keep_log = true;                  // false: no iirdesign.log (a command-line design without --log)
  // The outcome of the first design, when it was made already for the
  // specification the answers give (a command line's design).
  const Outcome* designed = nullptr;
};

void run_iirdesign(console::Console& console, const Options& options);

// The console and log lines of a finished design's check: one line for a
// sound design, otherwise the stability, the worst point of every band
// and the likely cause (an order given too low, or the limits of double
// precision). Each record starts with its control blank.
std::vector<std::string> check_records(const DesignCheck& check, const Specification& spec, bool hertz,
                                       bool fixed_order);

// "No design: this specification needs order N, the limit is order 99"
// and its companions, for a design that was refused (no control blank).
std::string refusal_text(const Outcome& outcome, Prototype prototype);

// " Order: 4 (the minimum for this specification)" and its companions.
std::string order_record(const Outcome& outcome, bool fixed);

}  // namespace iirdesign
