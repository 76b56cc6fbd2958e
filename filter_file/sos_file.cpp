/*
 * Builds the text of a second-order section file in memory: the header lines from a SosHeader,
 * then one row of six coefficients per section. Header values take the shortest or the 17-digit
 * form, as the header's flag says, while coefficients are always written with 17 significant
 * digits. Nothing here opens a file; the caller gets a string.
 */
#include "filter_file/sos_file.hpp"

#include <charconv>

#include "filter_file/schema.hpp"

namespace filter_file {

namespace {

// The shortest decimal that reads back as the same double (1000, 0.1), or
// 17 significant digits as %.17g writes them (10000, 0.10000000000000001).
std::string header_value(double v, bool seventeen_digits) {
  char buffer[40];
  const auto end = seventeen_digits
                       ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 17).ptr
                       : std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

void line(std::string& text, const std::string& content) { text += content + "\r\n"; }

}  // namespace

std::string coefficients_line(const dsp::Biquad& s) {
  // The widest value takes 24 characters (sign, digit, point, 16 decimals, e-308), so six of them
  // and five blanks need 149 of the 160.
  char buffer[160];
  char* at = buffer;
  char* const end = buffer + sizeof buffer;
  for (const double v : {s.b[0], s.b[1], s.b[2], s.a[0], s.a[1], s.a[2]}) {
    if (at != buffer) *at++ = ' ';
    at = std::to_chars(at, end, v, std::chars_format::scientific, 16).ptr;
  }
  return std::string(buffer, at);
}

// Sixteen decimals after the leading digit are enough to read the same double back: 0.1 becomes
// 1.0000000000000001e-01.
std::string exact_digits(double value) {
  char buffer[40];
  return std::string(
      buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 16).ptr);
}

std::string sos_text(const SosHeader& h, const std::vector<dsp::Biquad>& sections) {
  std::string text;
  const auto key_line = [&](std::string_view key, const std::string& value) {
    line(text, "# " + std::string(key) + " = " + value);
  };
  const auto value = [&](std::string_view key, double v) {
    key_line(key, header_value(v, h.seventeen_digits));
  };
  key_line(keys::kProgram, std::string(h.program));
  if (!h.prototype.empty()) key_line(keys::kPrototype, std::string(h.prototype));
  key_line(keys::kDesign, std::to_string(h.design));
  key_line(keys::kType, std::string(dsp::band_type_name(h.spec.band)));
  const dsp::IirSpec& s = h.spec;
  if (dsp::is_band(s.band)) {
    value(keys::kWs1, s.ws1);
    value(keys::kWs2, s.ws2);
    value(keys::kWp1, s.wp1);
    value(keys::kWp2, s.wp2);
  } else {
    value(keys::kWs, s.ws);
    value(keys::kWp, s.wp);
  }
  value(keys::kFs, s.fs);
  value(keys::kAs, s.as);
  value(keys::kAp, s.ap);
  key_line(keys::kOrder, std::to_string(h.order));
  // A reported order of 0 means none was given. With order 3, a reported 3 adds no line and a
  // reported 4 does.
  if (h.reported_order != 0 && h.reported_order != h.order)
    key_line(keys::kReportedOrder, std::to_string(h.reported_order));
  // This line says "lowpass" whatever the design's band is, so a reader must take the band from
  // the type line above.
  line(text,
       "# " + unit_line_start(s.unit) + ", attenuations in dB; the order is that of the lowpass prototype");
  line(text, "# one section per line: b0 b1 b2 a0 a1 a2, coefficients of z^0 z^-1 z^-2");
  if (h.gain_spread)
    line(text, "# the gain is spread over every section's numerator: in one it would leave double's range");
  for (const dsp::Biquad& section : sections) line(text, coefficients_line(section));
  return text;
}

}  // namespace filter_file
