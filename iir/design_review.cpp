#include "iir/design_review.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "base/format.hpp"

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

std::string overall_gain_record(const CascadeCheck& printed, std::string_view sos_name) {
  if (printed.pole_on_circle_in_passband)
    return " Overall gain: none (the reported sections have a pole on the unit circle)";
  const double x = -printed.log10_peak;
  if (!std::isfinite(x)) return " Overall gain: none (the reported sections have no finite gain)";
  // The range of a normal double: about 2.2E-308 to 1.8E+308.
  if (x > std::log10(std::numeric_limits<double>::max()) ||
      x < std::log10(std::numeric_limits<double>::min())) {
    char about[32];
    std::snprintf(about, sizeof about, "1E%+d", static_cast<int>(std::lround(x)));
    return std::string(" Overall gain: beyond double precision (about ") + about + "); use " +
           std::string(sos_name);
  }
  return " Overall gain: " + exponent_form_of_power(x) + " (the sections with this gain are in " +
         std::string(sos_name) + ")";
}

namespace {

// The bracket of a miss: the limit that was asked.
std::string asked(bool passband, const Request& r) {
  return passband ? " (at most " + value(r.ap) + " dB asked)" : " (at least " + value(r.as) + " dB asked)";
}

// "X dB at W", or the words for an attenuation without a finite value.
std::string at(double attenuation, double frequency) {
  const std::string where = " at " + value(frequency);
  if (attenuation == INFINITY) return "no gain" + where;
  if (!std::isfinite(attenuation)) return "an unbounded gain" + where;
  return value(attenuation) + " dB" + where;
}

// "the passband from A to B" of a band.
std::string band_words(const Band& b) {
  return std::string(b.passband ? "the passband" : "the stopband") + " from " + value(b.lo) + " to " +
         value(b.hi);
}

}  // namespace

std::vector<std::string> warning_records(const CascadeCheck& printed, const Request& r, const SosVerdict& sos,
                                         std::string_view sos_name) {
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
  for (const InsideMiss& m : printed.inside)
    records.push_back(" Warning: the reported sections give " + at(m.attenuation, m.frequency) +
                      " inside the " + (m.passband ? "passband" : "stopband") + asked(m.passband, r));
  for (const Band& b : printed.undecided)
    records.push_back(" Warning: the check of the reported sections could not finish " + band_words(b) +
                      ": not proved to meet the specification" + asked(b.passband, r));
  if (!sos.checked) return records;
  if (sos.meets) {
    if (!records.empty())
      records.push_back(" The sections in " + std::string(sos_name) +
                        " are computed in double precision; use them.");
  } else {
    const CascadeCheck& c = sos.check;
    std::string what = "its sections have a pole on or outside the unit circle";
    if (c.unstable.empty() && c.missed)
      what = at(c.worst.attenuation, c.worst.frequency) + asked(c.worst.band.passband, r);
    else if (c.unstable.empty() && !c.undecided.empty()) {
      records.push_back(" Warning: " + std::string(sos_name) + (records.empty() ? " " : " also ") +
                        "is not proved to meet the specification: its check could not finish " +
                        band_words(c.undecided.front()) + asked(c.undecided.front().passband, r));
      return records;
    } else if (c.unstable.empty())
      what = "its passband has no finite gain";
    records.push_back(" Warning: " + std::string(sos_name) + (records.empty() ? " " : " also ") +
                      "misses the specification: " + what);
  }
  return records;
}

}  // namespace iir
