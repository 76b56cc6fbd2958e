// What a finished firdesign design tells: its check lines (the length and
// why, each band's measured deviation, the optimum bracket, the warnings),
// its log record and its files.
#pragma once

#include <string>
#include <vector>

#include "firdesign/design.hpp"
#include "firdesign/request.hpp"

namespace firdesign {

inline constexpr const char* kLogName = "firdesign.log";

// The lines of the check, without control blank: "Length: ...",
// "Band K: ...", "Optimum: the best possible weighted error lies between L
// and U (within X dB)", then the "Warning: ..." lines.
std::vector<std::string> check_lines(const Request& request, const Design& design);

// The log's record of one design: the request, method, length, the taps
// and the check lines (no control blanks).
std::vector<std::string> log_lines(const Request& request, const Design& design, int32_t number);

// NAME.dat written whole; false and `error` when it could not be.
bool write_dat(const std::string& name, const Request& request, const Design& design, bool normalised,
               std::string& error);

}  // namespace firdesign
