#include "coefgen/program.hpp"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <ostream>

#include "coefgen/check.hpp"
#include "coefgen/formats.hpp"
#include "console/command_line.hpp"
#include "console/command_options.hpp"
#include "console/file_identity.hpp"
#include "console/printable.hpp"
#include "console/whole_file.hpp"
#include "graph/filter_file.hpp"

namespace coefgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Options {
  std::string file;
  Format format = Format::C;
  std::string format_name = "c";
  RealType type = RealType::Float;
  bool type_given = false;
  std::string name = "filter";
  std::string output;
  std::optional<int32_t> bits;
  std::optional<int32_t> fraction;
  Rounding rounding = Rounding::Nearest;
  Scaling scaling = Scaling::None;
  bool scaling_given = false;
  bool strict = false;
  bool min_bits = false;
  std::string quantized_file;
};

std::string number(double v, int digits = 4) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
  return buffer;
}

// Decibels to a hundredth of the margin the check allows.
std::string decibels(double v) {
  char buffer[64];
  // A value that rounds to zero is shown as 0.0000, never as -0.0000.
  std::snprintf(buffer, sizeof buffer, "%.4f", std::fabs(v) < 0.00005 ? 0.0 : v);
  return buffer;
}

// "1 section", "2 sections".
std::string counted(std::size_t n, const std::string& what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

bool is_c_identifier(const std::string& s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (const char c : s) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    if (!letter && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

// Parses the command line; a usage error throws console::UsageError.
void parse_options(const std::vector<std::string>& arguments, Options& o) {
  CLI::App app{"coefgen", "coefgen"};
  app.set_help_flag();  // --help and --version are answered before
  const std::map<std::string, Format> formats = {{"c", Format::C},
                                                 {"cmsis-f32", Format::CmsisF32},
                                                 {"cmsis-q15", Format::CmsisQ15},
                                                 {"cmsis-q31", Format::CmsisQ31},
                                                 {"coe", Format::Coe},
                                                 {"csv", Format::Csv},
                                                 {"json", Format::Json}};
  std::string type = "float", rounding = "nearest", scaling = "none";
  app.add_option("FILE", o.file)->required();
  app.add_option("--format", o.format_name)
      ->check(CLI::IsMember({"c", "cmsis-f32", "cmsis-q15", "cmsis-q31", "coe", "csv", "json"}));
  CLI::Option* type_option = app.add_option("--type", type)->check(CLI::IsMember({"float", "double"}));
  app.add_option("--name", o.name);
  app.add_option("--output", o.output);
  // Whole numbers in decimal (CLI11's own reading takes 016 as octal).
  std::string bits, fraction;
  CLI::Option* bits_option = app.add_option("--bits", bits);
  CLI::Option* fraction_option = app.add_option("--frac", fraction);
  app.add_option("--round", rounding)->check(CLI::IsMember({"nearest", "truncate"}));
  CLI::Option* scale_option =
      app.add_option("--scale", scaling)->check(CLI::IsMember({"none", "peak", "l2"}));
  app.add_flag("--strict", o.strict);
  app.add_flag("--min-bits", o.min_bits);
  app.add_option("--quantized", o.quantized_file);
  std::vector<const char*> argv = {"coefgen"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  console::parse_arguments(app, static_cast<int>(argv.size()), argv.data());
  const auto whole = [](const CLI::Option* option, const std::string& text, int32_t low, int32_t high) {
    const std::string name = option->get_name();
    const int32_t value = console::integer_value(name, text);
    if (value < low || value > high) {
      throw console::UsageError{
          name, std::to_string(value) + " is not in " + std::to_string(low) + " to " + std::to_string(high)};
    }
    return value;
  };
  if (bits_option->count() > 0) o.bits = whole(bits_option, bits, 2, 32);
  if (fraction_option->count() > 0) o.fraction = whole(fraction_option, fraction, -64, 64);
  o.format = formats.at(o.format_name);
  o.type = type == "double" ? RealType::Double : RealType::Float;
  o.type_given = type_option->count() > 0;
  o.rounding = rounding == "truncate" ? Rounding::Truncate : Rounding::Nearest;
  o.scaling = scaling == "peak" ? Scaling::Peak : scaling == "l2" ? Scaling::L2 : Scaling::None;
  o.scaling_given = scale_option->count() > 0;

  if (!is_c_identifier(o.name))
    throw console::UsageError{"--name", "\"" + o.name + "\" is not a C identifier"};
  if (o.type_given && o.format != Format::C) {
    throw console::UsageError{
        "--type", "the real type is chosen for --format c only (" + o.format_name + " has its own)"};
  }
  const bool library_fixed = o.format == Format::CmsisQ15 || o.format == Format::CmsisQ31;
  if (library_fixed) {
    const int32_t word = o.format == Format::CmsisQ15 ? 16 : 32;
    if (o.bits && *o.bits != word) {
      throw console::UsageError{"--bits", o.format_name + " words are " + std::to_string(word) + " bits"};
    }
    if (o.min_bits) {
      throw console::UsageError{"--min-bits", o.format_name + " words are " + std::to_string(word) +
                                                  " bits; --min-bits is for c, cmsis-f32, coe, csv and json"};
    }
    if (o.fraction && (*o.fraction < 0 || *o.fraction > word - 1)) {
      throw console::UsageError{"--frac", o.format_name + " takes 0 to " + std::to_string(word - 1) +
                                              " fraction bits (a postShift of 0 or more)"};
    }
  }
  if (o.min_bits && (o.bits || o.fraction)) {
    throw console::UsageError{o.bits ? "--bits" : "--frac", "--min-bits chooses the word length itself"};
  }
  if (o.fraction && !o.bits && !library_fixed && o.format != Format::Coe) {
    throw console::UsageError{"--frac", "a fraction length needs a word length (--bits)"};
  }
}

// The unit the header's frequencies are in.
std::string frequency_unit(const graph::Filter& f) {
  if (f.requirements) return f.requirements->hertz ? "Hz" : "rad/s";
  std::string header;
  for (const std::string& h : f.header) header += h + "\n";
  if (header.find("rad/s") != std::string::npos) return "rad/s";
  if (header.find("Hz") != std::string::npos) return "Hz";
  return "";
}

struct Frequencies {
  double fs = 0.0;
  std::string unit;
  // omega in radians per sample, in the header's unit; a fraction of the
  // sampling frequency without FS.
  std::string text(double omega) const {
    if (fs > 0.0) return number(omega / kTwoPi * fs, 6) + (unit.empty() ? "" : " " + unit);
    return number(omega / kTwoPi, 6) + " x FS";
  }
};

std::string quantization_line(const Options& o, const Quantized& q) {
  if (!q.fixed) {
    const bool single = o.format == Format::CmsisF32 || (o.format == Format::C && o.type == RealType::Float);
    return single ? "Quantization: float (single precision)" : "Quantization: none (double precision)";
  }
  std::string line = "Quantization: " + std::to_string(q.bits) + "-bit fixed point, ";
  if (o.format == Format::CmsisQ15 || o.format == Format::CmsisQ31) {
    line += std::to_string(q.numerator_fraction) + " fraction bits (postShift " +
            std::to_string(post_shift(q)) + ")";
  } else if (q.values.iir) {
    line += "numerators with " + std::to_string(q.numerator_fraction) + " fraction bits, denominators with " +
            std::to_string(q.denominator_fraction);
  } else {
    line += std::to_string(q.numerator_fraction) + " fraction bits";
  }
  line += o.rounding == Rounding::Nearest ? ", rounded to nearest" : ", truncated";
  line += ", saturating (" +
          (q.saturated == 0 ? std::string("none saturated") : std::to_string(q.saturated) + " saturated") +
          ")";
  if (o.format == Format::C && o.type == RealType::Float && q.bits > 24) line += ", then rounded to float";
  return line;
}

std::vector<std::string> check_lines(const CheckResult& c, const Frequencies& f, bool iir) {
  std::vector<std::string> lines;
  if (iir) {
    lines.push_back("Stability: largest pole modulus " + number(c.pole_modulus, 9) +
                    (c.stable ? " (stable)" : " (unstable)"));
  }
  if (c.with_requirements) {
    for (const BandCheck& b : c.bands) {
      lines.push_back(std::string(b.passband ? "Passband " : "Stopband ") + f.text(b.from) + " to " +
                      f.text(b.to) + (b.passband ? ": largest attenuation " : ": smallest attenuation ") +
                      decibels(b.attenuation_db) + " dB at " + f.text(b.at) +
                      (b.passband ? " (AP = " : " (AS = ") + number(b.limit_db) + " dB)");
    }
    lines.push_back("Attenuations from the passband's peak gain, " + decibels(c.peak_gain_db) + " dB at " +
                    f.text(c.peak_at));
  } else {
    lines.push_back("Deviation from the unquantized response: " + decibels(c.near_peak_deviation_db) +
                    " dB at " + f.text(c.near_peak_at) + " where it is within 3 dB of its peak; " +
                    number(c.elsewhere_deviation) + " at " + f.text(c.elsewhere_at) +
                    " elsewhere (the peak is " + number(c.reference_peak) + ")");
    if (c.with_stopband) {
      lines.push_back("Stopband: highest level " + decibels(c.stopband_db) + " dB at " +
                      f.text(c.stopband_at) + ", unquantized " + decibels(c.reference_stopband_db) +
                      " dB at " + f.text(c.reference_stopband_at) + " (from the unquantized peak)");
    }
  }
  return lines;
}

std::vector<std::string> warning_lines(const CheckResult& c, const Frequencies& f) {
  std::vector<std::string> lines;
  if (!c.stable) {
    lines.push_back("Warning: the quantized filter is unstable (pole modulus " + number(c.pole_modulus, 9) +
                    ")");
  }
  const std::string miss = "Warning: the quantized filter misses the specification: ";
  if (c.with_requirements) {
    for (const BandCheck& b : c.bands) {
      if (b.meets) continue;
      lines.push_back(miss + decibels(b.attenuation_db) + " dB at " + f.text(b.at) +
                      (b.passband ? " (passband, AP = " : " (stopband, AS = ") + number(b.limit_db) + " dB)");
    }
  } else if (!c.meets) {
    if (c.near_peak_deviation_db > kDeviationLimitDb) {
      lines.push_back(miss + decibels(c.near_peak_deviation_db) + " dB at " + f.text(c.near_peak_at) +
                      " (deviation from the unquantized response near its peak, " +
                      number(kDeviationLimitDb) + " dB allowed)");
    }
    const double magnitude_limit = c.reference_peak * (1.0 - std::pow(10.0, -kDeviationLimitDb / 20.0));
    if (c.elsewhere_deviation > magnitude_limit) {
      const double relative = 20.0 * std::log10(c.elsewhere_deviation / c.reference_peak);
      const double allowed = 20.0 * std::log10(1.0 - std::pow(10.0, -kDeviationLimitDb / 20.0));
      lines.push_back(miss + decibels(relative) + " dB at " + f.text(c.elsewhere_at) +
                      " (deviation from the unquantized response, relative to its peak; " + number(allowed) +
                      " dB allowed)");
    }
    if (c.with_stopband && c.stopband_db > c.reference_stopband_db + kDeviationLimitDb) {
      lines.push_back(miss + decibels(c.stopband_db) + " dB at " + f.text(c.stopband_at) +
                      " (stopband level, relative to the unquantized peak; the unquantized filter's is " +
                      decibels(c.reference_stopband_db) + " dB, " + number(kDeviationLimitDb) +
                      " dB more allowed)");
    }
  }
  return lines;
}

// How the format stores its numbers, for a word length (none: reals).
std::optional<FixedPoint> fixed_point(const Options& o, std::optional<int32_t> bits) {
  const bool library = o.format == Format::CmsisQ15 || o.format == Format::CmsisQ31;
  if (library) bits = o.format == Format::CmsisQ15 ? 16 : 32;
  if (o.format == Format::Coe && !bits) bits = 16;
  if (!bits) return std::nullopt;
  FixedPoint f;
  f.bits = *bits;
  f.fraction = o.fraction;
  f.rounding = o.rounding;
  f.one_fraction = library;
  f.negated_denominators = library;
  return f;
}

RealType real_type(const Options& o) {
  if (o.format == Format::CmsisF32 || (o.format == Format::C && o.type == RealType::Float))
    return RealType::Float;
  return RealType::Double;
}

bool write_out(const std::string& name, const std::string& text, std::ostream& out, std::ostream& err) {
  if (name.empty()) {
    out << text << std::flush;
    if (!out) {
      err << "coefgen: standard output cannot be written\n";
      return false;
    }
    return true;
  }
  std::string error;
  if (!console::write_whole_file(name, text, error)) {
    err << "coefgen: " << console::printable(name) << ": cannot be written (" << error << ")\n";
    return false;
  }
  return true;
}

// Whether every value is finite after its rounding to float.
bool fits_float(const Coefficients& c) {
  bool fits = true;
  for (const double h : c.taps) fits = fits && std::isfinite(h);
  for (const Biquad& s : c.sections) {
    for (const double v : {s.b[0], s.b[1], s.b[2], s.a[0], s.a[1]}) fits = fits && std::isfinite(v);
  }
  return fits;
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

constexpr std::string_view kHelp =
    R"(Usage: coefgen FILE [options] | coefgen [--help | --version]

Writes a designed filter, FILE.sos (IIR sections) or FILE.dat (FIR taps), as
code for its target on standard output, and checks the quantized filter: its
largest pole modulus and the header's AS and AP at each band's worst point
(without them, its distance from the unquantized response). The report and
the warnings go to standard error.

  --format F      c (default), cmsis-f32, cmsis-q15, cmsis-q31, coe, csv, json
  --type T        float (default) or double, for --format c
  --name NAME     the arrays' C name (default filter)
  --output OUT    write the code to OUT (whole, or not at all)
  --bits B        fixed point of B bits (2 to 32); --frac F forces F fraction
                  bits; --round nearest (default) or truncate; values saturate
  --scale S       none (default), peak or l2: an IIR cascade's gain spread
  --min-bits      the smallest word length from 4 to 32 that meets the check
  --quantized Q   also write the quantized filter as Q (.sos or .dat)
  --strict        a warning gives exit status 4

Exit status: 0 done, 1 a bad FILE, 2 a usage error, 4 a warning under
--strict, 5 a file or standard output that cannot be written.
See coefgen(1).
)";

}  // namespace

console::ProgramInfo program_info() { return {"coefgen", kHelp, console::suite_version()}; }

int32_t run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::vector<const char*> argv = {"coefgen"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  if (const auto answered =
          console::answer_anywhere(program_info(), static_cast<int>(argv.size()), argv.data(), out)) {
    return *answered;
  }
  Options o;
  try {
    parse_options(arguments, o);
  } catch (const console::UsageError& e) {
    console::report_usage_error(err, "coefgen", e);
    return kStatusUsage;
  }
  auto usage = [&](const std::string& option, const std::string& message) {
    console::report_usage_error(err, "coefgen", console::UsageError{option, message});
    return kStatusUsage;
  };

  const graph::FilterFileKind kind = graph::filter_file_kind(o.file);
  if (kind == graph::FilterFileKind::None) {
    return usage("FILE", "\"" + o.file + "\" is not a filter file (NAME.sos or NAME.dat)");
  }
  const graph::FilterRead read = graph::read_filter_file(o.file, kind);
  if (!read.ok) {
    err << "coefgen: " << read.error << "\n";
    return kStatusBadFile;
  }
  const graph::Filter& filter = read.filter;
  const bool iir = kind == graph::FilterFileKind::Sections;
  if (o.format == Format::Coe && iir) {
    return usage("--format", "coe: a coefficient file holds the taps of an FIR filter; " + o.file +
                                 " is an IIR cascade (use c, cmsis-*, csv or json)");
  }
  if (o.scaling_given && o.scaling != Scaling::None && !iir) {
    return usage("--scale", o.file + " is an FIR filter; scaling is for IIR cascades");
  }
  if (!o.quantized_file.empty() && !ends_with(o.quantized_file, iir ? ".sos" : ".dat")) {
    return usage("--quantized", std::string("the quantized filter is written as a ") +
                                    (iir ? ".sos" : ".dat") + " file, like " + o.file);
  }
  // Neither output may replace the design it comes from, nor the other.
  if (!o.quantized_file.empty() && console::same_file(o.quantized_file, o.file)) {
    return usage("--quantized", o.quantized_file + " is the input file; the design would be lost");
  }
  if (!o.output.empty() && console::same_file(o.output, o.file)) {
    return usage("--output", o.output + " is the input file; the design would be lost");
  }
  if (!o.output.empty() && !o.quantized_file.empty() && console::same_file(o.output, o.quantized_file)) {
    return usage("--quantized", o.quantized_file + " is also the --output file");
  }

  const Coefficients reference = from_filter(filter);
  for (std::size_t k = 0; k < reference.sections.size(); ++k) {
    const Biquad& s = reference.sections[k];
    for (const double c : {s.b[0], s.b[1], s.b[2], s.a[0], s.a[1]}) {
      if (!std::isfinite(c)) {
        err << "coefgen: " << console::printable(o.file) << ": section " << k + 1
            << " overflows when divided by its a0 (a0 = " << number(filter.sections[k][3], 17) << ")\n";
        return kStatusBadFile;
      }
    }
  }
  Coefficients working = reference;
  ScaledCascade scaled{reference.sections, std::vector<double>(reference.sections.size(), 1.0)};
  if (iir) {
    scaled = scale_cascade(reference.sections, o.scaling);
    working.sections = scaled.sections;
  }
  const Frequencies frequencies{filter.fs, frequency_unit(filter)};
  const RealType real = real_type(o);

  Document d;
  d.format = o.format;
  d.type = o.type;
  d.name = o.name;
  d.source = o.file;
  d.header = filter.header;
  d.rounding = o.rounding;
  d.scaling = o.scaling;
  d.factors = scaled.factors;

  std::vector<std::string> search;
  if (o.min_bits) {
    for (int32_t bits = kMinBitsFrom; bits <= kMinBitsTo; ++bits) {
      const Quantized q = quantize(working, fixed_point(o, bits), real);
      const CheckResult c = check_filter(reference, q.values, filter.requirements, filter.fs);
      if (c.stable && c.meets) {
        d.min_bits = bits;
        break;
      }
    }
    search.push_back(
        d.min_bits
            ? "Smallest word length that meets the specification: " + std::to_string(*d.min_bits) + " bits"
            : "No word length from " + std::to_string(kMinBitsFrom) + " to " + std::to_string(kMinBitsTo) +
                  " bits meets the specification; " + std::to_string(kMinBitsTo) + " bits used");
  }
  const std::optional<int32_t> bits =
      o.min_bits ? std::optional<int32_t>(d.min_bits.value_or(kMinBitsTo)) : o.bits;
  d.quantized = quantize(working, fixed_point(o, bits), real);
  if (real == RealType::Float && !fits_float(d.quantized.values)) {
    return usage(
        o.format == Format::C ? "--type" : "--format",
        o.file + " holds coefficients beyond the range of float (use --format c --type double, or --scale)");
  }
  // The library's fixed-point recursion shifts its accumulator right by
  // bits - 1 - postShift: a postShift beyond bits - 1 (a negative fraction
  // length) has no such shift, and the words would stand for multiples of
  // 2, 4, ... that the layout cannot express.
  const bool library_fixed = o.format == Format::CmsisQ15 || o.format == Format::CmsisQ31;
  if (library_fixed && post_shift(d.quantized) > d.quantized.bits - 1) {
    return usage("--format", o.format_name + ": " + o.file + " needs a postShift of " +
                                 std::to_string(post_shift(d.quantized)) + ", beyond the " +
                                 std::to_string(d.quantized.bits - 1) + " its " +
                                 std::to_string(d.quantized.bits) + "-bit words allow" +
                                 (iir && o.scaling == Scaling::None ? " (try --scale peak or l2)" : ""));
  }
  d.check = check_filter(reference, d.quantized.values, filter.requirements, filter.fs);

  d.report.push_back(o.file + ": " +
                     (iir ? "IIR, " + counted(reference.sections.size(), "section")
                          : "FIR, " + counted(reference.taps.size(), "tap")) +
                     (filter.type.empty() ? "" : " (" + filter.type + ")"));
  d.report.insert(d.report.end(), search.begin(), search.end());
  d.report.push_back(quantization_line(o, d.quantized));
  if (iir && o.scaling != Scaling::None) {
    std::string line =
        std::string("Scaling (") + (o.scaling == Scaling::Peak ? "peak" : "L2") + "): section factors";
    for (const double f : scaled.factors) line += " " + number(f, 6);
    d.report.push_back(line);
  }
  for (const std::string& line : check_lines(d.check, frequencies, iir)) d.report.push_back(line);
  d.warnings = warning_lines(d.check, frequencies);

  const std::string text = render(d);
  // The file's name and header come from outside: no control byte of
  // theirs reaches the terminal.
  for (const std::string& line : d.report) err << console::printable(line) << "\n";
  for (const std::string& line : d.warnings) err << console::printable(line) << "\n";
  err << std::flush;
  if (!o.quantized_file.empty() && !write_out(o.quantized_file, filter_file_text(d), out, err)) {
    return kStatusNotWritten;
  }
  if (!write_out(o.output, text, out, err)) return kStatusNotWritten;
  return o.strict && !d.warnings.empty() ? kStatusWarning : kStatusDone;
}

}  // namespace coefgen
