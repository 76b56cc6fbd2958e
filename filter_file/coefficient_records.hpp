// filter.dat of narvok and dravon: exactly N lines, h(0) first, each one
// list-directed real record ("  " and the value's form, then CR LF). Its
// records as text, and the values they hold: what a design measures as
// written, with no console needed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace filter_file {

inline constexpr std::string_view kCoefficientFileName = "filter.dat";

// The records of filter.dat for h, each formatted once, and the values
// they hold (each record's number read back exactly).
struct CoefficientRecords {
  std::string text;            // the file's bytes: the records, each ended by CR LF
  std::vector<double> values;  // h(0..N-1) as the records hold it
};
CoefficientRecords coefficient_records(std::span<const float> h);

}  // namespace filter_file
