/*
 * Turns a finished filter into the text records of its coefficient report. The coefficients are
 * first formatted as strings, section by section, and the records are then laid out from those
 * strings without touching the numbers again. A caller may run the two steps itself and keep the
 * strings, or pass the filter and have both done in one call.
 */
#include "iir/report.hpp"

#include <utility>

#include "base/format.hpp"
#include "iir/request.hpp"

namespace iir {

const char* report_heading(dsp::BandType type) {
  switch (type) {
    case dsp::BandType::lowpass: return "LOW_PASS FILTER COEFFICIENTS";
    case dsp::BandType::highpass: return "HIGH_PASS FILTER COEFFICIENTS";
    case dsp::BandType::bandpass:
      return "BAND_PASS FILTER COEEFICIENTS";  // the heading has always been spelt so
    case dsp::BandType::bandstop: return "BAND_STOP FILTER COEFFICIENTS";
  }
  // Reached only by a value outside the four enumerators. No return follows, so the function
  // relies on this call not coming back.
  dsp::unknown_band_type(type);
}

std::vector<SectionFields> section_fields(const AnalogueFilter& filter) {
  std::vector<SectionFields> out;
  // Only the first nsec entries of the fixed-size table belong to the design; the rest are left
  // out.
  for (int32_t i = 0; i < filter.nsec; ++i) {
    const Section& s = filter.sections[i];
    SectionFields f;
    // This order must match kLabels in report_records, since both are picked by the same index k.
    const float values[] = {s.a0, s.a1, s.a2, s.b0, s.b1, s.b2};
    for (std::size_t k = 0; k < f.size(); ++k) f[k] = console::exp_field(values[k], 14, 7);
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<std::string> report_records(dsp::BandType type, const std::vector<SectionFields>& fields) {
  std::vector<std::string> records;
  records.push_back(std::string(" ") + report_heading(type));
  records.emplace_back();
  static constexpr const char* kLabels[] = {" A0(", " A1(", " A2(", " B0(", " B1(", " B2("};
  // Each section adds nine records: number, empty line, six coefficients and a closing blank.
  // Twelve sections therefore give 2 + 12 * 9 = 110 records.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // sections are numbered from 1
    const std::string number = console::int_field(static_cast<int32_t>(i + 1), 2);
    records.push_back(" Filter Section Number: " + number);
    records.emplace_back();
    for (std::size_t k = 0; k < fields[i].size(); ++k)
      records.push_back(kLabels[k] + number + ") = " + fields[i][k]);
    records.emplace_back(" ");
  }
  return records;
}

std::vector<std::string> report_records(dsp::BandType type, const AnalogueFilter& filter) {
  return report_records(type, section_fields(filter));
}

}  // namespace iir
