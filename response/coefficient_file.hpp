// "filter.dat", the coefficient file of both FIR programs: exactly N
// lines, h(0) first, each one list-directed real record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "response/coefficient_records.hpp"

namespace response {

inline constexpr const char* kCoefficientFileName = "filter.dat";

// Writes the file anew, whole or not at all. A file that cannot be created or written is
// reported on the console with its name and the reason; the design goes on.
void write_coefficient_file(console::Console& console, std::span<const float> h);
// The same under another name (a command line's --output).
void write_coefficient_file(console::Console& console, std::span<const float> h, const std::string& name);

// Writes those records as the file, the same bytes as from h.
void write_coefficient_file(console::Console& console, const CoefficientRecords& records,
                            const std::string& name);

}  // namespace response
