#include "filter_file/reader.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <istream>
#include <numbers>
#include <optional>
#include <sstream>

namespace filter_file {
namespace {

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() > tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Where `word` first stands as a whole word in `text` from `from` on;
// npos when it does not.
std::size_t word_position(const std::string& text, std::string_view word, std::size_t from = 0) {
  for (std::size_t at = text.find(word, from); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool starts = at == 0 || !is_word_char(text[at - 1]);
    const std::size_t end = at + word.size();
    if (starts && (end == text.size() || !is_word_char(text[end]))) return at;
  }
  return std::string::npos;
}

bool has_word(const std::string& text, std::string_view word) {
  return word_position(text, word) != std::string::npos;
}

// The word after "NAME =" or "NAME:" in the header (`text` is the header in
// lower case, to find NAME), as written in `header`; empty when none.
std::string value_after(const std::string& header, const std::string& text, std::string_view name) {
  for (std::size_t at = word_position(text, name); at != std::string::npos;
       at = word_position(text, name, at + 1)) {
    const std::size_t sign = text.find_first_not_of(" \t", at + name.size());
    if (sign == std::string::npos || (text[sign] != '=' && text[sign] != ':')) continue;
    const std::size_t from = header.find_first_not_of(" \t", sign + 1);
    if (from == std::string::npos || header[from] == '\n') return "";
    const std::size_t end = header.find_first_of(" \t\r\n", from);
    return header.substr(from, end == std::string::npos ? std::string::npos : end - from);
  }
  return "";
}

constexpr const char* kBandWords[] = {"lowpass", "highpass", "bandpass", "bandstop"};

// The band word that comes first in `text` (lower case) from `from` on.
const char* band_word(const std::string& text, std::size_t from) {
  const char* band = nullptr;
  std::size_t band_at = std::string::npos;
  for (const char* b : kBandWords) {
    const std::size_t at = word_position(text, b, from);
    if (at < band_at) {
      band = b;
      band_at = at;
    }
  }
  return band;
}

// Where the band of a lower-case header is named: after its "type = " or
// "type:" when there is one, as the designers write it, else from the start.
std::size_t band_search_start(const std::string& text) {
  for (std::size_t at = word_position(text, "type"); at != std::string::npos;
       at = word_position(text, "type", at + 1)) {
    const std::size_t sign = text.find_first_not_of(" \t", at + 4);
    if (sign != std::string::npos && (text[sign] == '=' || text[sign] == ':')) return sign;
  }
  return 0;
}

// "Chebyshev lowpass", "tormesk bandstop", "bandstop", ... from the words
// of the header.
std::string type_from_header(const std::string& header) {
  const std::string text = lower(header);
  std::string type;
  // The prototype by its name; else the program that designed the filter,
  // from a "program = NAME" line, as written.
  for (const char* prototype : {"Chebyshev", "Butterworth"}) {
    if (has_word(text, lower(prototype))) {
      type = prototype;
      break;
    }
  }
  if (type.empty()) type = value_after(header, text, "program");
  // The band the header names: a "type = ..." line when there is one, as
  // the designers write it; else the band word that comes first. Later
  // lines may name other bands in passing ("the order is that of the
  // lowpass prototype").
  const std::size_t from = band_search_start(text);
  const char* band = band_word(text, from);
  if (band != nullptr) {
    if (!type.empty()) type += ' ';
    type += band;
  }
  return type;
}

// The largest coefficient a filter file may hold. The views add up to
// the file's whole length of such values (a step response, a response at
// zero frequency) and round their axes out beyond the largest value: all
// of it stays far inside the double range from here, where values near
// its end (1.6E+308) would overflow to infinity. No designed filter comes
// near it.
constexpr double kLargestCoefficient = 1e300;

std::string line_fault(int32_t line, const std::string& what) {
  return "line " + std::to_string(line) + " " + what;
}

FilterRead parse_sections(LineReader& reader, std::istream& in, FilterRead result, const std::string& name) {
  auto fail = [&](const std::string& fault) {
    result.ok = false;
    result.error = printable(name) + ": " + fault;
    return result;
  };
  std::string header;
  std::string line;
  while (reader.next(line)) {
    const int32_t n = reader.line_number();
    const std::string_view text = trim(line);
    if (text.empty()) continue;
    if (text[0] == '#') {
      const double fs = header_sampling_frequency(text);
      if (fs > 0.0 && result.filter.fs == 0.0) result.filter.fs = fs;
      header += std::string(text) + '\n';
      result.filter.header.emplace_back(text);
      continue;
    }
    if (static_cast<int32_t>(result.filter.sections.size()) == kMaxSections) {
      return fail("more than " + std::to_string(kMaxSections) + " sections (line " + std::to_string(n) +
                  " holds one more)");
    }
    const std::vector<std::string_view> row = fields(text);
    if (row.size() != 6) {
      return fail(line_fault(
          n, "holds " + std::to_string(row.size()) + " fields, 6 numbers b0 b1 b2 a0 a1 a2 expected"));
    }
    Section s{};
    for (std::size_t i = 0; i < 6; ++i) {
      const std::optional<double> v = parse_number(row[i]);
      if (!v)
        return fail(line_fault(n, "field " + std::to_string(i + 1) + " is not a number: " + quoted(row[i])));
      if (!std::isfinite(*v)) {
        return fail(line_fault(n, "field " + std::to_string(i + 1) + " is not finite: " + quoted(row[i])));
      }
      if (std::fabs(*v) > kLargestCoefficient) {
        return fail(line_fault(
            n, "field " + std::to_string(i + 1) + " is too large to be plotted: " + quoted(row[i])));
      }
      s[i] = *v;
    }
    if (s[3] == 0.0) return fail(line_fault(n, "has a0 = 0, so the section has no response"));
    result.filter.sections.push_back(s);
  }
  if (reader.read_failed()) return fail(reader.fault());
  if (!reader.fault().empty()) return fail(reader.fault() + ", far more than any filter file");
  if (in.bad()) return fail("read error after line " + std::to_string(reader.line_number()));
  if (result.filter.sections.empty()) return fail("holds no sections");
  result.filter.type = type_from_header(header);
  result.filter.unit = header_unit(result.filter.header);
  result.filter.requirements = header_requirements(result.filter.header, result.filter.fs);
  result.ok = true;
  return result;
}

FilterRead parse_coefficients(LineReader& reader, std::istream& in, FilterRead result,
                              const std::string& name) {
  auto fail = [&](const std::string& fault) {
    result.ok = false;
    result.error = printable(name) + ": " + fault;
    return result;
  };
  int32_t first_blank_line = 0;  // of a run of blank lines not yet followed by a value
  std::string line;
  while (reader.next(line)) {
    const int32_t n = reader.line_number();
    const std::string_view text = trim(line);
    if (text.empty()) {
      if (first_blank_line == 0) first_blank_line = n;
      continue;
    }
    if (text[0] == '#' && result.filter.taps.empty() && first_blank_line == 0) {
      result.filter.header.emplace_back(text);
      continue;
    }
    if (first_blank_line != 0) return fail(line_fault(first_blank_line, "is empty, a number was expected"));
    if (static_cast<int32_t>(result.filter.taps.size()) == kMaxCoefficients) {
      return fail("more than " + std::to_string(kMaxCoefficients) + " coefficients (line " +
                  std::to_string(n) + " holds one more)");
    }
    const std::optional<double> v = parse_number(text);
    if (!v) return fail(line_fault(n, "is not a number: " + quoted(text)));
    if (!std::isfinite(*v)) return fail(line_fault(n, "holds a value that is not finite: " + quoted(text)));
    if (std::fabs(*v) > kLargestCoefficient) {
      return fail(line_fault(n, "holds a value too large to be plotted: " + quoted(text)));
    }
    result.filter.taps.push_back(*v);
  }
  if (reader.read_failed()) return fail(reader.fault());
  if (!reader.fault().empty()) return fail(reader.fault() + ", far more than any filter file");
  if (in.bad()) return fail("read error after line " + std::to_string(reader.line_number()));
  if (result.filter.taps.empty()) return fail("holds no coefficients");
  FirHeaderRead fir = parse_fir_header(result.filter.header);
  if (!fir.error.empty()) return fail(fir.error);
  if (fir.header) {
    if (static_cast<std::size_t>(fir.header->length) != result.filter.taps.size()) {
      return fail("the header gives length " + std::to_string(fir.header->length) + ", the file holds " +
                  std::to_string(result.filter.taps.size()) + " taps");
    }
    result.filter.fs = fir.header->spec.fs;
    result.filter.fir_spec = fir.header->spec;
    result.filter.fir_header = std::move(fir.header);
  }
  result.filter.unit = header_unit(result.filter.header);
  result.ok = true;
  return result;
}

// Degree in z^-1 of c0 + c1 z^-1 + c2 z^-2.
int32_t degree(double c1, double c2) { return c2 != 0.0 ? 2 : c1 != 0.0 ? 1 : 0; }

}  // namespace

std::optional<dsp::FrequencyUnit> header_unit(const std::vector<std::string>& header) {
  std::string text;
  for (const std::string& h : header) text += lower(h) + '\n';
  if (text.find("rad/s") != std::string::npos) return dsp::FrequencyUnit::rad_per_s;
  if (has_word(text, "hz")) return dsp::FrequencyUnit::hertz;
  return std::nullopt;
}

FilterFileKind filter_file_kind(std::string_view argument) {
  if (ends_with(argument, ".sos")) return FilterFileKind::Sections;
  if (ends_with(argument, ".dat")) return FilterFileKind::Coefficients;
  return FilterFileKind::None;
}

double header_sampling_frequency(std::string_view comment) {
  const std::optional<double> fs = header_value(comment, "FS");
  return fs && *fs > 0.0 ? *fs : 0.0;
}

std::optional<double> header_value(std::string_view comment, std::string_view name) {
  const std::string text(comment);
  const std::size_t length = name.size();
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    if ((at > 0 && is_word_char(text[at - 1])) ||
        (at + length < text.size() && is_word_char(text[at + length]))) {
      continue;
    }
    std::size_t p = at + length;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    if (p < text.size() && (text[p] == '=' || text[p] == ':')) ++p;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    std::size_t end = p;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != ',' &&
           text[end] != ';') {
      ++end;
    }
    const std::optional<double> v = parse_number(std::string_view(text).substr(p, end - p));
    if (v && std::isfinite(*v)) return v;
  }
  return std::nullopt;
}

std::optional<FilterRequirements> header_requirements(const std::vector<std::string>& header, double fs) {
  std::string text;
  for (const std::string& line : header) text += lower(line) + '\n';
  const char* band = band_word(text, band_search_start(text));
  if (band == nullptr || !(fs > 0.0)) return std::nullopt;
  // The first line that gives a value counts, as for FS.
  auto value = [&](std::string_view name) -> std::optional<double> {
    for (const std::string& line : header) {
      if (const std::optional<double> v = header_value(line, name)) return v;
    }
    return std::nullopt;
  };
  FilterRequirements r;
  const std::string_view word(band);
  r.band = dsp::band_type_named(word).value_or(dsp::BandType::bandstop);
  const bool two_edges = r.band == dsp::BandType::lowpass || r.band == dsp::BandType::highpass;
  const auto ws1 = value(two_edges ? "WS" : "WS1");
  const auto wp1 = value(two_edges ? "WP" : "WP1");
  const auto ws2 = two_edges ? ws1 : value("WS2");
  const auto wp2 = two_edges ? wp1 : value("WP2");
  const auto as = value("AS");
  const auto ap = value("AP");
  if (!ws1 || !wp1 || !ws2 || !wp2 || !as || !ap) return std::nullopt;
  if (two_edges) {
    r.ws = *ws1, r.wp = *wp1;
  } else {
    r.ws1 = *ws1, r.ws2 = *ws2, r.wp1 = *wp1, r.wp2 = *wp2;
  }
  r.fs = fs;
  r.as = *as;
  r.ap = *ap;
  for (const double edge : {*ws1, *ws2, *wp1, *wp2}) {
    if (!(edge > 0.0 && 2.0 * edge <= fs)) return std::nullopt;
  }
  if (!(r.ap >= 0.0 && r.as > r.ap)) return std::nullopt;
  bool ordered = false;
  switch (r.band) {
    case dsp::BandType::lowpass: ordered = *wp1 < *ws1; break;
    case dsp::BandType::highpass: ordered = *ws1 < *wp1; break;
    case dsp::BandType::bandpass: ordered = *ws1 < *wp1 && *wp1 < *wp2 && *wp2 < *ws2; break;
    case dsp::BandType::bandstop: ordered = *wp1 < *ws1 && *ws1 < *ws2 && *ws2 < *wp2; break;
  }
  if (!ordered) return std::nullopt;
  // The designers that take Hz say so in the header; rad/s otherwise.
  r.unit = header_unit(header).value_or(dsp::FrequencyUnit::rad_per_s);
  return r;
}

FilterRead parse_filter(std::istream& in, FilterFileKind kind, std::string_view file_name) {
  FilterRead result;
  result.filter.kind = kind;
  const std::string name(file_name);
  LineReader reader(in, kFilterFileLimits);
  if (kind == FilterFileKind::Sections) return parse_sections(reader, in, result, name);
  return parse_coefficients(reader, in, result, name);
}

FilterRead read_filter_file(const std::string& file_name, FilterFileKind kind) {
  const FileBytes file = read_regular_file(file_name, kFilterFileLimits.max_bytes);
  if (!file.ok) {
    FilterRead result;
    result.error = file.error;
    return result;
  }
  std::istringstream in(file.bytes);
  return parse_filter(in, kind, file_name);
}

double sample_period(const Filter& filter) {
  if (!(filter.fs > 0.0)) return 0.0;
  const bool radians =
      filter.unit ? *filter.unit == dsp::FrequencyUnit::rad_per_s : filter.kind == FilterFileKind::Sections;
  return (radians ? 2.0 * std::numbers::pi : 1.0) / filter.fs;
}

int32_t filter_order(const Filter& filter) {
  if (filter.kind == FilterFileKind::Coefficients) {
    return static_cast<int32_t>(filter.taps.size()) - 1;
  }
  // The degrees of the numerators add up, and so do the denominators'; a
  // section may carry a first-order numerator over a second-order
  // denominator and another the reverse (an odd order laid out in pairs).
  int32_t numerator = 0, denominator = 0;
  for (const Section& s : filter.sections) {
    numerator += degree(s[1], s[2]);
    denominator += degree(s[4], s[5]);
  }
  return std::max(numerator, denominator);
}

}  // namespace filter_file
