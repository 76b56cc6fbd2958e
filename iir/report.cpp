#include "iir/report.hpp"

#include <utility>

#include "console/format.hpp"
#include "iir/request.hpp"

namespace iir {

const char* report_heading(int32_t type) {
  switch (type) {
    case kLowpass: return "LOW_PASS FILTER COEFFICIENTS";
    case kHighpass: return "HIGH_PASS FILTER COEFFICIENTS";
    case kBandpass: return "BAND_PASS FILTER COEEFICIENTS";  // the heading has always been spelt so
    default: return "BAND_STOP FILTER COEFFICIENTS";
  }
}

std::vector<std::string> report_records(int32_t type, const AnalogueFilter& filter) {
  std::vector<std::string> records;
  records.push_back(std::string(" ") + report_heading(type));
  records.emplace_back();
  for (int32_t i = 0; i < filter.nsec; ++i) {
    const int32_t j = i + 1;  // sections are numbered from 1
    const std::string number = console::int_field(j, 2);
    records.push_back(" Filter Section Number: " + number);
    records.emplace_back();
    const Section& s = filter.sections[i];
    const std::pair<const char*, float> lines[] = {{" A0(", s.a0}, {" A1(", s.a1}, {" A2(", s.a2},
                                                   {" B0(", s.b0}, {" B1(", s.b1}, {" B2(", s.b2}};
    for (const auto& [label, value] : lines)
      records.push_back(label + number + ") = " + console::exp_field(value, 14, 7));
    records.emplace_back(" ");
  }
  return records;
}

}  // namespace iir
