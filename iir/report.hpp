// The coefficient report of a finished design, as the records of the log.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "iir/band_transform.hpp"

namespace iir {

// "LOW_PASS FILTER COEFFICIENTS" and its companions, by filter type.
const char* report_heading(dsp::BandType type);

// The heading, then per section its number, the six coefficients A0, A1,
// A2, B0, B1, B2 as exponent fields of width 14 with 7 digits, and an
// empty list-directed record. Each string is one record, control blank
// first; an empty string is an empty line.
std::vector<std::string> report_records(dsp::BandType type, const AnalogueFilter& filter);

// The coefficients A0, A1, A2, B0, B1, B2 of each section as the report
// prints them. Formatted once, they serve the report and the check of
// the printed sections alike.
using SectionFields = std::array<std::string, 6>;
std::vector<SectionFields> section_fields(const AnalogueFilter& filter);
std::vector<std::string> report_records(dsp::BandType type, const std::vector<SectionFields>& fields);

}  // namespace iir
