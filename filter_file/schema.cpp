/*
 * Turns the comment lines of an FIR coefficient file into a FirHeader, and a FirHeader with its
 * taps back into the text of such a file. Reading first collects the values by key, then checks
 * what needs them together: the required lines, and the bands against FS and each other. Faults
 * come back as text in FirHeaderRead::error. Reader and writer share the names in keys, so a key
 * changed there changes both.
 */
#include "filter_file/schema.hpp"

#include <charconv>
#include <cmath>

#include "filter_file/sos_file.hpp"
#include "filter_file/text_lines.hpp"

namespace filter_file {

namespace {

// Values beyond this are refused, as in the taps and sections (reader.cpp).
constexpr double kLargestValue = 1e300;

// A NaN compares false with the limit, so std::isfinite is what turns it away; std::abs makes the
// limit hold for both signs.
std::optional<double> number(std::string_view field) {
  const std::optional<double> v = parse_number(field);
  if (!v || !std::isfinite(*v) || std::abs(*v) > kLargestValue) return std::nullopt;
  return v;
}

// "LO HI A1 A2 W [ripple R | attenuation A]" as a band, or nothing.
std::optional<dsp::FirBand> band_of(std::string_view value) {
  const std::vector<std::string_view> f = fields(value);
  // A target takes two fields, so a line of 6 has a target word without its number, or the
  // reverse, and is refused.
  if (f.size() != 5 && f.size() != 7) return std::nullopt;
  double v[5];
  for (std::size_t i = 0; i < 5; ++i) {
    const std::optional<double> x = number(f[i]);
    if (!x) return std::nullopt;
    v[i] = *x;
  }
  dsp::FirBand b{v[0], v[1], v[2], v[3], v[4]};
  if (!(b.weight > 0.0)) return std::nullopt;
  if (f.size() == 7) {
    const std::optional<double> target = number(f[6]);
    if (!target || !(*target > 0.0)) return std::nullopt;
    if (f[5] == keys::kRipple)
      b.target = dsp::FirBand::Target::Ripple;
    else if (f[5] == keys::kAttenuation)
      b.target = dsp::FirBand::Target::Attenuation;
    else
      return std::nullopt;
    b.target_db = *target;
  }
  return b;
}

std::string refused(std::string_view line, std::string_view why) {
  return "header line " + quoted(line) + ": " + std::string(why);
}

void line(std::string& text, const std::string& content) { text += content + "\r\n"; }

// The shortest form of a double takes at most 24 characters, so the buffer can't run out. to_chars
// writes no terminating zero, hence the string ends at ptr.
std::string shortest(double v) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

}  // namespace

// header_unit looks for the text rad/s or the word Hz, so both phrases must keep those spellings
// for a written file to read back in its unit.
std::string unit_line_start(dsp::FrequencyUnit unit) {
  return unit == dsp::FrequencyUnit::hertz ? "frequencies in Hz" : "frequencies in rad/s";
}

FirHeaderRead parse_fir_header(const std::vector<std::string>& lines) {
  FirHeaderRead read;
  FirHeader h;
  bool any_band = false, has_fs = false, has_length = false, has_symmetry = false;
  for (const std::string& raw : lines) {
    std::string_view text = trim(raw);
    if (!text.empty() && text[0] == '#') text = trim(text.substr(1));
    // The first '=' divides key from value, so a value may hold further ones. Lines without one
    // are passed over, as are keys that match no branch below.
    const std::size_t sign = text.find('=');
    if (sign == std::string_view::npos) continue;
    const std::string_view key = trim(text.substr(0, sign)), value = trim(text.substr(sign + 1));
    if (key == keys::kProgram) {
      h.program = value;
    } else if (key == keys::kMethod) {
      h.method = value;
    } else if (key == keys::kWindow) {
      h.window = value;
    } else if (key == keys::kLength) {
      int32_t n = 0;
      // from_chars stops at the first character it can't use, so the end test refuses 64.5 and
      // 64x, while ec refuses an empty value or one beyond int32_t.
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (ec != std::errc() || end != value.data() + value.size() || n < 1) {
        read.error = refused(raw, "the length is not a whole number from 1 on");
        return read;
      }
      h.length = n, has_length = true;
    } else if (key == keys::kSymmetry) {
      if (value != "even" && value != "odd" && value != "none") {
        read.error = refused(raw, "the symmetry is even, odd or none");
        return read;
      }
      h.symmetry = value == "odd"    ? FirHeader::Symmetry::Odd
                   : value == "none" ? FirHeader::Symmetry::None
                                     : FirHeader::Symmetry::Even;
      has_symmetry = true;
    } else if (key == keys::kFs) {
      const std::optional<double> fs = number(value);
      if (!fs || !(*fs > 0.0)) {
        read.error = refused(raw, "FS is not a positive number (at most 1e300)");
        return read;
      }
      h.spec.fs = *fs, has_fs = true;
    } else if (key.substr(0, keys::kBand.size()) == keys::kBand && key.size() > keys::kBand.size() + 1 &&
               key[keys::kBand.size()] == ' ') {
      // With two bands read, the next must be numbered 3: a gap, a repeat or a swapped pair is
      // refused. The number is compared as text, so 03 doesn't pass either.
      const std::string expected = std::to_string(h.spec.bands.size() + 1);
      if (trim(key.substr(keys::kBand.size())) != expected) {
        read.error = refused(raw, "band " + expected + " was expected here");
        return read;
      }
      const std::optional<dsp::FirBand> b = band_of(value);
      if (!b) {
        read.error = refused(raw,
                             "a band is LO HI A1 A2 W, numbers within 1e300 and a weight above 0, "
                             "then optionally \"ripple R\" or \"attenuation A\" (above 0)");
        return read;
      }
      h.spec.bands.push_back(*b);
      any_band = true;
    }
  }
  if (!any_band) return read;
  if (!has_fs || !has_length || !has_symmetry) {
    read.error = "the FIR header lacks its " +
                 std::string(!has_fs       ? "FS"
                             : !has_length ? "length"
                                           : "symmetry") +
                 " line";
    return read;
  }
  // Starting from 0 refuses a negative first edge. With FS = 1000, bands 0 to 100 and 100 to 500
  // pass, since edges may touch; a second band from 90 or up to 501 fails. The check waits until
  // here because the FS line may follow the bands.
  double previous_hi = 0.0;
  for (std::size_t k = 0; k < h.spec.bands.size(); ++k) {
    const dsp::FirBand& b = h.spec.bands[k];
    if (!(b.lo >= previous_hi && b.lo <= b.hi && 2.0 * b.hi <= h.spec.fs)) {
      read.error = "band " + std::to_string(k + 1) +
                   " of the FIR header lies outside 0 to FS/2 or overlaps band " + std::to_string(k);
      return read;
    }
    previous_hi = b.hi;
  }
  h.unit = header_unit(lines);
  read.header = std::move(h);
  return read;
}

std::string fir_dat_text(const FirHeader& h, std::span<const double> taps) {
  std::string text;
  const auto key_line = [&](std::string_view key, const std::string& value) {
    line(text, "# " + std::string(key) + " = " + value);
  };
  key_line(keys::kProgram, h.program);
  key_line(keys::kMethod, h.method);
  if (!h.window.empty()) key_line(keys::kWindow, h.window);
  // The length comes from the header, not from taps.size(); the caller must keep the two equal.
  key_line(keys::kLength, std::to_string(h.length));
  key_line(keys::kSymmetry, h.symmetry == FirHeader::Symmetry::Odd    ? "odd"
                            : h.symmetry == FirHeader::Symmetry::None ? "none"
                                                                      : "even");
  key_line(keys::kFs, shortest(h.spec.fs));
  for (std::size_t k = 0; k < h.spec.bands.size(); ++k) {
    const dsp::FirBand& b = h.spec.bands[k];
    // Seventeen significant digits restore each double exactly, so edges that touch in memory
    // still touch when read back and pass the overlap check.
    std::string value = exact_digits(b.lo) + " " + exact_digits(b.hi) + " " + exact_digits(b.amp_lo) + " " +
                        exact_digits(b.amp_hi) + " " + exact_digits(b.weight);
    if (b.target == dsp::FirBand::Target::Ripple)
      value += " " + std::string(keys::kRipple) + " " + exact_digits(b.target_db);
    if (b.target == dsp::FirBand::Target::Attenuation)
      value += " " + std::string(keys::kAttenuation) + " " + exact_digits(b.target_db);
    key_line(std::string(keys::kBand) + " " + std::to_string(k + 1), value);
  }
  // The normalised line holds an '=', but its key reads "frequencies normalised to FS", which
  // matches no key, so reading the text back leaves FS alone.
  line(text, h.unit ? "# " + unit_line_start(*h.unit) + ", amplitudes linear, ripple and attenuation in dB"
                    : "# frequencies normalised to FS = 1, amplitudes linear, ripple and attenuation in dB");
  line(text, "# one tap per line, h(0) first");
  for (const double t : taps) line(text, exact_digits(t));
  return text;
}

}  // namespace filter_file
