// "filter.dat", the coefficient file of both FIR programs: exactly N
// lines, h(0) first, each one list-directed real record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"

namespace response {

inline constexpr const char* kCoefficientFileName = "filter.dat";

// Writes the file anew, whole or not at all. A file that cannot be created or written is
// reported on the console with its name and the reason; the design goes on.
void write_coefficient_file(console::Console& console, std::span<const float> h);
// The same under another name (a command line's --output).
void write_coefficient_file(console::Console& console, std::span<const float> h, const std::string& name);

// The records of filter.dat for h, each formatted once, and the values
// they hold (each record's number read back exactly): what a design
// measures as written.
struct CoefficientRecords {
  std::string text;            // the records, each ended by '\n' (the file ends them by CR LF)
  std::vector<double> values;  // h(0..N-1) as the records hold it
};
CoefficientRecords coefficient_records(std::span<const float> h);
// Writes those records as the file, the same bytes as from h.
void write_coefficient_file(console::Console& console, const CoefficientRecords& records,
                            const std::string& name);

}  // namespace response
