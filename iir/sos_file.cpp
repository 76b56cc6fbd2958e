#include "iir/sos_file.hpp"

#include <charconv>

namespace iir {

namespace {

const char* type_name(FilterType type) {
  switch (type) {
    case FilterType::kLowpass: return "lowpass";
    case FilterType::kHighpass: return "highpass";
    case FilterType::kBandpass: return "bandpass";
    case FilterType::kBandstop: return "bandstop";
  }
  unknown_filter_type(type);
}

// The shortest decimal that reads back as the same float: 1000, 0.1, 4999.25.
std::string shortest(float v) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

void line(std::string& text, const std::string& content) { text += content + "\r\n"; }

}  // namespace

std::string coefficients_line(const Biquad& s) {
  char buffer[160];
  char* at = buffer;
  char* const end = buffer + sizeof buffer;
  for (const double v : {s.b[0], s.b[1], s.b[2], s.a[0], s.a[1], s.a[2]}) {
    if (at != buffer) *at++ = ' ';
    at = std::to_chars(at, end, v, std::chars_format::scientific, 16).ptr;
  }
  return std::string(buffer, at);
}

namespace {

void value_line(std::string& text, const char* name, float v) {
  line(text, std::string("# ") + name + " = " + shortest(v));
}

}  // namespace

std::string sos_text(const SosHeader& h, const std::vector<Biquad>& sections) {
  std::string text;
  line(text, "# program = " + std::string(h.program));
  line(text, "# design = " + std::to_string(h.design));
  line(text, std::string("# type = ") + type_name(h.type));
  const Request& r = h.request;
  if (is_band_type(h.type)) {
    value_line(text, "WS1", r.ws1);
    value_line(text, "WS2", r.ws2);
    value_line(text, "WP1", r.wp1);
    value_line(text, "WP2", r.wp2);
  } else {
    value_line(text, "WS", r.ws);
    value_line(text, "WP", r.wp);
  }
  value_line(text, "FS", r.fs);
  value_line(text, "AS", r.as);
  value_line(text, "AP", r.ap);
  line(text, "# order = " + std::to_string(h.order));
  if (h.reported_order != 0 && h.reported_order != h.order)
    line(text, "# reported order = " + std::to_string(h.reported_order));
  line(text, "# frequencies in rad/s, attenuations in dB; the order is that of the lowpass prototype");
  line(text, "# one section per line: b0 b1 b2 a0 a1 a2, coefficients of z^0 z^-1 z^-2");
  for (const Biquad& s : sections) {
    line(text, coefficients_line(s));
  }
  return text;
}

namespace {

// The shortest decimal that reads back as the same double.
std::string shortest_double(double v) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

}  // namespace

std::string sos_text(const SosDoubleHeader& h, const std::vector<Biquad>& sections) {
  std::string text;
  line(text, "# program = " + std::string(h.program));
  line(text, "# prototype = " + std::string(h.prototype));
  line(text, "# design = " + std::to_string(h.design));
  line(text, std::string("# type = ") + type_name(h.type));
  const auto value = [&](const char* name, double v) {
    line(text, std::string("# ") + name + " = " + shortest_double(v));
  };
  if (is_band_type(h.type)) {
    value("WS1", h.ws1);
    value("WS2", h.ws2);
    value("WP1", h.wp1);
    value("WP2", h.wp2);
  } else {
    value("WS", h.ws);
    value("WP", h.wp);
  }
  value("FS", h.fs);
  value("AS", h.as);
  value("AP", h.ap);
  line(text, "# order = " + std::to_string(h.order));
  line(text, "# frequencies in " + std::string(h.unit) +
                 ", attenuations in dB; the order is that of the lowpass prototype");
  line(text, "# one section per line: b0 b1 b2 a0 a1 a2, coefficients of z^0 z^-1 z^-2");
  if (h.gain_spread)
    line(text, "# the gain is spread over every section's numerator: in one it would leave double's range");
  for (const Biquad& s : sections) {
    line(text, coefficients_line(s));
  }
  return text;
}

}  // namespace iir
