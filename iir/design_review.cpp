#include "iir/design_review.hpp"

#include <cmath>
#include <cstdio>

#include "console/format.hpp"

namespace iir {

namespace {

// A value in the list-directed form of the log's summary, without its
// leading blanks: "2000.0000000", "1.2500000".
std::string value(double v) {
  const std::string form = console::list_real_form(static_cast<float>(v));
  return form.substr(form.find_first_not_of(' '));
}

// .dddddddE+ee of 10^x, the report's exponent form: the mantissa and
// exponent come from x itself, so that a gain beyond the range of double
// is still shown. A third exponent digit keeps its "E" (.1234567E+123), so
// that the number reads back in any tool.
std::string exponent_form_of_power(double x) {
  int exponent = static_cast<int>(std::floor(x)) + 1;
  long digits = std::lround(std::pow(10.0, x - exponent) * 1e7);
  if (digits >= 10000000) {
    digits /= 10;
    ++exponent;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, ".%07ldE%+03d", digits, exponent);
  return buffer;
}

}  // namespace

std::string overall_gain_record(double log10_peak) {
  if (!std::isfinite(log10_peak)) return {};
  return " Overall gain: " + exponent_form_of_power(-log10_peak) +
         " (the sections with this gain are in filter.sos)";
}

std::vector<std::string> warning_records(const CascadeCheck& printed, const Request& r, bool sos_meets) {
  std::vector<std::string> records;
  for (const UnstableSection& u : printed.unstable) {
    char modulus[32] = "*********";
    if (std::isfinite(u.modulus)) std::snprintf(modulus, sizeof modulus, "%.7f", u.modulus);
    records.push_back(" Warning: Filter Section Number " + console::int_field(u.number, 2) +
                      " has a pole on or outside the unit circle (modulus " + modulus + ")");
  }
  for (const EdgeAttenuation& e : printed.edges) {
    if (!e.missed) continue;
    if (e.passband)
      records.push_back(" Warning: the reported sections give " + value(e.attenuation) +
                        " dB at the passband edge " + value(e.edge) + " (at most " + value(r.ap) +
                        " dB asked)");
    else
      records.push_back(" Warning: the reported sections give " + value(e.attenuation) +
                        " dB at the stopband edge " + value(e.edge) + " (at least " + value(r.as) +
                        " dB asked)");
  }
  if (!records.empty() && sos_meets)
    records.push_back(" The sections in filter.sos are computed in double precision; use them.");
  return records;
}

}  // namespace iir
