/*
 * Turns a filter design read from a file into code or data for a target, with a report on how the
 * quantized filter behaves. Control runs straight through run: the command line becomes Options,
 * the file becomes Coefficients, and these are scaled, quantized, checked against the unquantized
 * design and, where a target can be made, analysed and simulated. The results gather in one
 * Document, whose report and warnings go to the error stream before the output is written. The
 * order matters: refusals and the --strict test come before the first write, so a refused run
 * leaves earlier output as it was.
 */
#include "coefgen/program.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <ostream>
#include <system_error>
#include <thread>

#include "base/printable.hpp"
#include "coefgen/check.hpp"
#include "coefgen/fir_check.hpp"
#include "coefgen/formats.hpp"
#include "coefgen/routine.hpp"
#include "coefgen/signal_file.hpp"
#include "coefgen/target.hpp"
#include "command_line/command_line.hpp"
#include "command_line/command_options.hpp"
#include "files/file_identity.hpp"
#include "files/whole_file.hpp"
#include "filter_file/reader.hpp"

namespace coefgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// What the command line asks for, with its defaults. parse_options refuses combinations that clash
// by themselves; run refuses those that depend on the filter file, and may still set bands from
// its header.
struct Options {
  std::string file;
  Format format = Format::C;
  std::string format_name = "c";
  RealType type = RealType::Float;
  bool type_given = false;
  std::string name = "filter";
  std::string output;
  // Empty means not given: without a word length, formats that hold reals stay in floating point,
  // and fixed_point supplies the length where the format has one.
  std::optional<int32_t> bits;
  std::optional<int32_t> fraction;
  Rounding rounding = Rounding::Nearest;
  Scaling scaling = Scaling::None;
  bool scaling_given = false;
  bool strict = false;
  bool min_bits = false;
  std::string quantized_file;
  // The target's arithmetic and what is done with it.
  ArithmeticChoice arithmetic;
  bool arithmetic_given = false;  // --structure, --accumulator or --overflow
  std::string simulate;
  std::string simulate_output;
  bool routine = false;
  // A prefix, not a whole file name: run appends .noise.csv to it.
  std::string noise_csv;
  int32_t radix = 10;
  // An FIR filter's bands, from the command line.
  std::optional<double> fs;
  std::vector<std::string> band_texts;
  std::optional<dsp::FirSpec> bands;
};

// "LO,HI,A[,ripple=R|attenuation=S]" as a band (frequencies in the unit of
// fs); a malformed one throws the usage error.
dsp::FirBand parse_band(const std::string& text) {
  // Splits at each comma and keeps empty fields, so "0,0.1,1" gives three fields and "0,0.1,"
  // gives a third that is empty, which value refuses as not a number. The loop ends at the piece
  // with no comma after it.
  std::vector<std::string> fields;
  for (std::size_t at = 0;;) {
    const std::size_t comma = text.find(',', at);
    fields.push_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  const auto bad = [&](const std::string& why) {
    return console::UsageError{"--band", "\"" + text + "\": " + why + " (LO,HI,A[,ripple=R|attenuation=S])"};
  };
  if (fields.size() < 3 || fields.size() > 4) throw bad("three or four fields");
  const auto value = [&](const std::string& field) {
    double v = 0.0;
    // from_chars ignores the locale, and stopping short of the field's end is an error: "0.1" is
    // read, "0.1x" and " 0.1" are refused. It also accepts "inf" and "nan", hence the test for a
    // finite value.
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (field.empty() || error != std::errc{} || end != field.data() + field.size() || !std::isfinite(v))
      throw bad("\"" + field + "\" is not a number");
    return v;
  };
  dsp::FirBand b;
  b.lo = value(fields[0]);
  b.hi = value(fields[1]);
  // One amplitude serves both edges, so a band given here is flat.
  b.amp_lo = b.amp_hi = value(fields[2]);
  if (!(b.lo >= 0.0 && b.hi > b.lo)) throw bad("the edges must rise from 0 or more");
  if (b.amp_lo < 0.0) throw bad("the amplitude cannot be negative");
  if (fields.size() == 4) {
    const std::string& t = fields[3];
    const bool ripple = t.rfind("ripple=", 0) == 0, attenuation = t.rfind("attenuation=", 0) == 0;
    if (!ripple && !attenuation) throw bad("the fourth field is ripple=R or attenuation=S");
    b.target = ripple ? dsp::FirBand::Target::Ripple : dsp::FirBand::Target::Attenuation;
    // Skips the prefix: "ripple=" has 7 characters and "attenuation=" 12, so "ripple=0.5" leaves
    // "0.5".
    b.target_db = value(t.substr(ripple ? 7 : 12));
    if (!(b.target_db > 0.0)) throw bad("the target must be more than 0 dB");
    // The target must fit the amplitude: an attenuation needs a band of amplitude exactly 0, a
    // ripple one above 0. Negative amplitudes were refused above, so the two cases cover what is
    // left.
    if (attenuation && b.amp_lo != 0.0) throw bad("an attenuation is for a band of amplitude 0");
    if (ripple && b.amp_lo == 0.0) throw bad("a ripple is for a band of amplitude above 0");
  }
  return b;
}

// Formats with significant digits, not decimals: 4 digits give 0.1235 for 0.123456 and 1.235e+04
// for 12345.6. The largest count asked for here is 17, enough to tell any two doubles apart, and
// it fits the buffer.
std::string number(double v, int digits = 4) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
  return buffer;
}

// Decibels to a hundredth of the margin the check allows.
std::string decibels(double v) {
  // Half of the last shown digit is 0.00005: -0.00004 prints as 0.0000, while -0.00006 keeps its
  // sign and prints as -0.0001.
  char buffer[64];
  // A value that rounds to zero is shown as 0.0000, never as -0.0000.
  std::snprintf(buffer, sizeof buffer, "%.4f", std::fabs(v) < 0.00005 ? 0.0 : v);
  return buffer;
}

// "1 section", "2 sections".
std::string counted(std::size_t n, const std::string& what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// Compares against plain ASCII ranges, so the locale has no say: "lp_48k" passes, while "48k",
// "low-pass" and an empty name do not.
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
  console::OptionParser parser{"coefgen", "coefgen"};
  // The names here and in the --format member list must stay the same set: a name the parser lets
  // through but the map lacks makes at throw std::out_of_range, which run does not catch.
  const std::map<std::string, Format> formats = {{"c", Format::C},
                                                 {"cmsis-f32", Format::CmsisF32},
                                                 {"cmsis-q15", Format::CmsisQ15},
                                                 {"cmsis-q31", Format::CmsisQ31},
                                                 {"coe", Format::Coe},
                                                 {"csv", Format::Csv},
                                                 {"json", Format::Json},
                                                 {"minidsp", Format::MiniDsp},
                                                 {"intel-fir", Format::IntelFir},
                                                 {"wav", Format::Wav}};
  std::string type = "float", rounding = "nearest", scaling = "none";
  parser.add("FILE", o.file).required();
  parser.add("--format", o.format_name)
      .check_member(
          {"c", "cmsis-f32", "cmsis-q15", "cmsis-q31", "coe", "csv", "json", "minidsp", "intel-fir", "wav"});
  const console::Option type_option = parser.add("--type", type).check_member({"float", "double"});
  parser.add("--name", o.name);
  parser.add("--output", o.output);
  // Whole numbers in decimal (the parser's own reading takes 016 as octal).
  std::string bits, fraction;
  const console::Option bits_option = parser.add("--bits", bits);
  const console::Option fraction_option = parser.add("--frac", fraction);
  parser.add("--round", rounding).check_member({"nearest", "truncate"});
  const console::Option scale_option = parser.add("--scale", scaling).check_member({"none", "peak", "l2"});
  parser.flag("--strict", o.strict);
  parser.flag("--min-bits", o.min_bits);
  parser.add("--quantized", o.quantized_file);
  std::string structure = "df1", overflow = "saturate";
  const console::Option structure_option = parser.add("--structure", structure).check_member({"df1", "tdf2"});
  const console::Option accumulator_option =
      parser.add("--accumulator", o.arithmetic.accumulator).check_range(2, 120);
  const console::Option overflow_option =
      parser.add("--overflow", overflow).check_member({"saturate", "wrap"});
  parser.add("--simulate", o.simulate);
  parser.add("--simulate-output", o.simulate_output);
  parser.flag("--routine", o.routine);
  parser.add("--noise-csv", o.noise_csv);
  parser.add("--fs", o.fs);
  parser.add("--band", o.band_texts);
  const console::Option radix_option = parser.add("--radix", o.radix).check_number_member({10, 16});
  std::vector<const char*> argv = {"coefgen"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  console::parse_arguments(parser, static_cast<int>(argv.size()), argv.data());
  // Reads an integer and checks it against an inclusive range, naming the option in the error.
  // Called only for options that were given, as the text is otherwise empty.
  const auto whole = [](const console::Option& option, const std::string& text, int32_t low, int32_t high) {
    const std::string name = option.name();
    const int32_t value = console::integer_value(name, text);
    if (value < low || value > high) {
      throw console::UsageError{
          name, std::to_string(value) + " is not in " + std::to_string(low) + " to " + std::to_string(high)};
    }
    return value;
  };
  if (bits_option.count() > 0) o.bits = whole(bits_option, bits, 2, 32);
  // A fraction length may be negative or exceed the word: a word w stands for w times 2^-F, so F =
  // -1 counts in twos, and F = 20 in 16 bits reaches magnitudes up to 1/32.
  if (fraction_option.count() > 0) o.fraction = whole(fraction_option, fraction, -64, 64);
  o.format = formats.at(o.format_name);
  o.type = type == "double" ? RealType::Double : RealType::Float;
  o.type_given = type_option.count() > 0;
  o.rounding = rounding == "truncate" ? Rounding::Truncate : Rounding::Nearest;
  o.scaling = scaling == "peak" ? Scaling::Peak : scaling == "l2" ? Scaling::L2 : Scaling::None;
  o.scaling_given = scale_option.count() > 0;
  o.arithmetic.structure = structure == "tdf2" ? Structure::TransposedDirectFormII : Structure::DirectFormI;
  o.arithmetic.overflow = overflow == "wrap" ? Overflow::Wrap : Overflow::Saturate;
  o.arithmetic.rounding = o.rounding;
  const std::string given_arithmetic = structure_option.count() > 0     ? structure_option.name()
                                       : accumulator_option.count() > 0 ? accumulator_option.name()
                                       : overflow_option.count() > 0    ? overflow_option.name()
                                                                        : "";
  o.arithmetic_given = !given_arithmetic.empty();
  if (radix_option.count() > 0 && o.format != Format::Coe)
    throw console::UsageError{"--radix", "the radix is chosen for --format coe only"};
  // The test is negated so that a NaN, for which each comparison is false, is refused too.
  if (o.fs && !(*o.fs > 0.0 && std::isfinite(*o.fs)))
    throw console::UsageError{"--fs", "the sampling frequency must be above 0"};
  if (o.fs && o.band_texts.empty()) throw console::UsageError{"--fs", "the sampling frequency is for --band"};
  if (!o.band_texts.empty()) {
    dsp::FirSpec spec;
    // Without a sampling frequency the edges are fractions of it: fs is 1 and the highest edge
    // allowed is 0.5.
    spec.fs = o.fs.value_or(1.0);
    for (const std::string& t : o.band_texts) {
      spec.bands.push_back(parse_band(t));
      const dsp::FirBand& b = spec.bands.back();
      if (b.hi > spec.fs / 2.0 * (1.0 + 1e-12))
        throw console::UsageError{"--band", "\"" + t + "\" reaches beyond half the sampling frequency"};
      // Bands must rise and may touch: after 0 to 0.1, a band 0.1 to 0.2 passes and 0.05 to 0.2
      // does not. The earlier bands passed the same test, so only the last needs comparing.
      if (spec.bands.size() > 1 && b.lo < spec.bands[spec.bands.size() - 2].hi)
        throw console::UsageError{"--band", "\"" + t + "\" overlaps or precedes the band before it"};
    }
    o.bands = spec;
  }
  if (!o.simulate_output.empty() && o.simulate.empty())
    throw console::UsageError{"--simulate-output", "there is no simulation without --simulate IN"};

  if (!is_c_identifier(o.name))
    throw console::UsageError{"--name", "\"" + o.name + "\" is not a C identifier"};
  if (o.type_given && o.format != Format::C) {
    throw console::UsageError{
        "--type", "the real type is chosen for --format c only (" + o.format_name + " has its own)"};
  }
  // These two formats bring their own word length and arithmetic, so options that would set either
  // are refused below; a --bits that merely repeats the format's own length is allowed.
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
    // postShift is the word length less 1 less the fraction length: for 16-bit words 15 fraction
    // bits give 0 and 12 give 3, while 16 would give -1.
    if (o.fraction && (*o.fraction < 0 || *o.fraction > word - 1)) {
      throw console::UsageError{"--frac", o.format_name + " takes 0 to " + std::to_string(word - 1) +
                                              " fraction bits (a postShift of 0 or more)"};
    }
  }
  // The word length is the search's result, and fixed_point would hand a forced fraction length to
  // every length tried.
  if (o.min_bits && (o.bits || o.fraction)) {
    throw console::UsageError{o.bits ? "--bits" : "--frac", "--min-bits chooses the word length itself"};
  }
  if (o.arithmetic_given && library_fixed) {
    throw console::UsageError{
        given_arithmetic, o.format_name + " has the library's own arithmetic; this option is for --bits B"};
  }
  // Whether the numbers end up as fixed-point words. coe counts without --bits because fixed_point
  // gives it 16 bits. The two must agree, or options about the arithmetic would be accepted for a
  // filter stored in reals.
  const bool fixed_words = library_fixed || o.bits || o.min_bits || o.format == Format::Coe;
  if (!fixed_words) {
    const std::string needs = o.arithmetic_given     ? given_arithmetic
                              : !o.simulate.empty()  ? "--simulate"
                              : o.routine            ? "--routine"
                              : !o.noise_csv.empty() ? "--noise-csv"
                                                     : "";
    if (!needs.empty()) {
      throw console::UsageError{needs,
                                "the target's arithmetic is fixed point: give --bits B, or --format "
                                "cmsis-q15 or cmsis-q31"};
    }
  }
  if (o.routine && o.format != Format::C && !library_fixed)
    throw console::UsageError{"--routine",
                              "the routine goes into a C header: --format c, cmsis-q15 or cmsis-q31"};
  if (o.fraction && !o.bits && !library_fixed && o.format != Format::Coe) {
    throw console::UsageError{"--frac", "a fraction length needs a word length (--bits)"};
  }
}

// The unit the header's frequencies are in, by the filter files' one rule;
// a specification without one is in rad/s, the designers' default.
std::string frequency_unit(const filter_file::Filter& f) {
  // An empty unit means that the file states none and has no specification; Frequencies::text then
  // prints the bare number, and wav_rate takes it as Hz.
  if (f.unit) return *f.unit == dsp::FrequencyUnit::hertz ? "Hz" : "rad/s";
  return f.requirements ? "rad/s" : "";
}

struct Frequencies {
  double fs = 0.0;
  std::string unit;
  // omega in radians per sample, in the header's unit; a fraction of the
  // sampling frequency without FS.
  std::string text(double omega) const {
    // With fs 48000 and omega pi/2 this gives 0.25 times 48000, or 12000 Hz; with fs 0 it prints
    // 0.25 x FS. An fs in rad/s works alike, as omega / 2 pi has no unit.
    if (fs > 0.0) return number(omega / kTwoPi * fs, 6) + (unit.empty() ? "" : " " + unit);
    return number(omega / kTwoPi, 6) + " x FS";
  }
};

std::string quantization_line(const Options& o, const Quantized& q) {
  if (!q.fixed) {
    // This choice of formats must match real_type, which gives quantize its precision; otherwise
    // the report would name the wrong one.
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
  // A float's significand holds 24 bits, so a longer word can lose its low bits on the way into a
  // float array: 2^24 + 1 = 16777217 needs 25 bits and becomes 16777216.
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

// Turns failed verdicts into lines. Their number matters beyond the text: under --strict, run
// writes no file when there is even one. Instability is reported on its own and the other tests
// still run.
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
      // A band that fails without proof is not a proven miss, so it gets wording of its own and no
      // measured figure.
      if (!b.proved) {
        lines.push_back(
            "Warning: the quantized filter is not proved to meet the specification: the check of the " +
            std::string(b.passband ? "passband" : "stopband") + " could not finish (" +
            (b.passband ? "AP = " : "AS = ") + number(b.limit_db) + " dB)");
        continue;
      }
      lines.push_back(miss + decibels(b.attenuation_db) + " dB at " + f.text(b.at) +
                      (b.passband ? " (passband, AP = " : " (stopband, AS = ") + number(b.limit_db) + " dB)");
    }
  } else if (!c.meets) {
    // meets is one verdict over several limits, so each limit is tested again here to say which
    // was broken; more than one line can result.
    if (c.near_peak_deviation_db > kDeviationLimitDb) {
      lines.push_back(miss + decibels(c.near_peak_deviation_db) + " dB at " + f.text(c.near_peak_at) +
                      " (deviation from the unquantized response near its peak, " +
                      number(kDeviationLimitDb) + " dB allowed)");
    }
    // The allowance in decibels turned into a magnitude: the drop from the peak to a point
    // kDeviationLimitDb below it. A limit of 1 dB, for example, would give 1 - 10^(-0.05) = 0.109
    // of the peak, which the message would show as about -19.3 dB.
    const double magnitude_limit = c.reference_peak * (1.0 - std::pow(10.0, -kDeviationLimitDb / 20.0));
    if (c.elsewhere_deviation > magnitude_limit) {
      const double relative = 20.0 * std::log10(c.elsewhere_deviation / c.reference_peak);
      const double allowed = 20.0 * std::log10(1.0 - std::pow(10.0, -kDeviationLimitDb / 20.0));
      lines.push_back(miss + decibels(relative) + " dB at " + f.text(c.elsewhere_at) +
                      " (deviation from the unquantized response, relative to its peak; " + number(allowed) +
                      " dB allowed)");
    }
    // Judged against the unquantized filter's own level, not a fixed one: with -60 dB there and an
    // allowance of 1 dB, -59.5 dB would pass and -58 dB would warn.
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
  // The library formats overrule the length passed in; coe falls back to 16 only when none was
  // asked for. The --min-bits search and the final quantization both come through here, so they
  // share one rule.
  const bool library = o.format == Format::CmsisQ15 || o.format == Format::CmsisQ31;
  if (library) bits = o.format == Format::CmsisQ15 ? 16 : 32;
  if (o.format == Format::Coe && !bits) bits = 16;
  if (!bits) return std::nullopt;
  FixedPoint f;
  f.bits = *bits;
  f.fraction = o.fraction;
  f.rounding = o.rounding;
  // CMSIS-DSP shifts a section's whole accumulator by one postShift, so numerators and
  // denominators must share a fraction length, and it adds the feedback products, so the
  // denominators are stored with the opposite sign.
  f.one_fraction = library;
  f.negated_denominators = library;
  return f;
}

RealType real_type(const Options& o) {
  if (o.format == Format::CmsisF32 || (o.format == Format::C && o.type == RealType::Float))
    return RealType::Float;
  return RealType::Double;
}

// An empty name means standard output. On failure the message is already on err when false comes
// back, so the caller only has to return its status.
bool write_out(const std::string& name, const std::string& text, std::ostream& out, std::ostream& err) {
  if (name.empty()) {
    // The flush comes before the test, since a full disk or closed pipe may show only when
    // buffered text is really written.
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
  // The size test must come first: without it the subtraction would wrap for a name shorter than
  // the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The smallest word length from `from` to `to` that passes, by bisection
// (the check grows truer with every bit), made sure of by the answer
// passing and one bit fewer failing; where that does not hold, every
// length is tried from the smallest on. None: nothing passes.
template <typename Passes>
std::optional<int32_t> smallest_passing(int32_t from, int32_t to, Passes passes) {
  // The longest length is tried first and settles the hopeless case in one call. run relies on
  // this: when its proofs fail here, the text they leave behind describes the longest word. from
  // must not exceed to.
  if (!passes(to)) return std::nullopt;
  int32_t lo = from - 1, hi = to;  // lo fails (or lies below the range), hi passes
  // Each step halves the gap and keeps lo failing and hi passing. From 4 to 32 with 11 the
  // smallest that passes, lo and hi start at 3 and 32; 17 passes, 10 fails, 13 passes, 11 passes,
  // and the loop ends with lo 10 and hi 11.
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    (passes(mid) ? hi : lo) = mid;
  }
  if (hi == from || !passes(hi - 1)) return hi;
  for (int32_t bits = from; bits <= to; ++bits) {
    if (passes(bits)) return bits;
  }
  return std::nullopt;
}

// A WAV file's sampling rate from the header's FS (in Hz), else 48 kHz.
int32_t wav_rate(double fs, const std::string& unit) {
  // An fs of 276460.15 rad/s gives 44000 Hz. An empty unit is read as Hz.
  const double hz = unit == "rad/s" ? fs / kTwoPi : fs;
  // The upper bound is the largest value of WAV's unsigned 32-bit rate field, but the result is an
  // int32_t, so it is capped before the cast. An fs of 0, or a NaN, fails the comparisons and
  // falls to the default.
  if (hz >= 1.0 && hz <= 4294967295.0) return static_cast<int32_t>(std::min(std::round(hz), 2147483647.0));
  return 48000;
}

// The random round-off noise's spectrum as a GRAPH-style CSV: frequency
// (the header's unit, or a fraction of FS), then its density in dB re full
// scale (whose mean over the band is the random noise power).
std::string noise_csv(const Roundoff& r, const Coefficients& q, const Frequencies& f) {
  // 512 steps from 0 to pi, both ends included, so 513 rows follow the heading: with an fs of
  // 48000 they are 46.875 Hz apart.
  constexpr int kPoints = 512;
  std::string text = "frequency,noise\n";
  char buffer[96];
  for (int i = 0; i <= kPoints; ++i) {
    const double omega = std::numbers::pi * i / kPoints;
    const double x = f.fs > 0.0 ? omega / kTwoPi * f.fs : omega / kTwoPi;
    const double density = noise_density(r, q, omega);
    // The floor keeps a density of zero from giving minus infinity: it prints as -3000 dB.
    std::snprintf(buffer, sizeof buffer, "%.9g,%.6f\n", x, 10.0 * std::log10(std::max(density, 1e-300)));
    text += buffer;
  }
  return text;
}

// Options, defaults and exit statuses are stated again here by hand, so a change in parse_options
// or in run's statuses has to be made in this text too.
constexpr std::string_view kHelp =
    R"(Usage: coefgen FILE [options] | coefgen [--help | --version]

Writes a designed filter, FILE.sos (IIR sections) or FILE.dat (FIR taps), as
code for its target on standard output, and checks the quantized filter: its
largest pole modulus and the header's AS and AP at each band's worst point
(without them, its distance from the unquantized response). The report and
the warnings go to standard error.

  --format F      c (default), cmsis-f32, cmsis-q15, cmsis-q31, coe, csv, json,
                  minidsp (biquads), intel-fir, wav (FIR taps); --radix 16 (coe)
  --type T        float (default) or double, for --format c
  --name NAME     the arrays' C name (default filter)
  --output OUT    write the code to OUT (whole, or not at all)
  --bits B        fixed point of B bits (2 to 32); --frac F forces F fraction
                  bits; --round nearest (default) or truncate; values saturate
  --scale S       none (default), peak or l2: an IIR cascade's gain spread
  --min-bits      the smallest word length from 4 to 32 that meets the check
  --quantized Q   also write the quantized filter as Q (.sos or .dat)
  --band LO,HI,A[,ripple=R|attenuation=S]  an FIR band to check (repeat;
                  --fs FS gives the edges' unit, else fractions of FS)

In fixed point the target's arithmetic (cmsis-q15/q31: the library's direct
form I; --bits B: --structure df1|tdf2, --accumulator BITS, --overflow
saturate|wrap) is analysed: round-off noise, overflow, limit cycles.
  --simulate IN   filter IN (text in [-1, 1), or WAV) bit for bit to
                  --simulate-output OUT (default standard output)
  --routine       add a C function that filters in that arithmetic
  --noise-csv P   the noise spectrum as P.noise.csv
  --strict        a warning gives exit status 4 and writes nothing

Exit status: 0 done, 1 a bad FILE, 2 a usage error, 4 a warning under
--strict, 5 a file or standard output that cannot be written.
See coefgen(1).
)";

}  // namespace

console::ProgramInfo program_info() { return {"coefgen", kHelp, console::suite_version()}; }

// Does one whole run and returns its exit status. The refusals come in groups: the command line,
// the filter file, options that clash with its kind, output names that would overwrite something,
// numbers or arithmetic the format cannot hold, and the input signal. A write moved above any of
// them could leave files behind from a run that failed.
int32_t run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::vector<const char*> argv = {"coefgen"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  // Comes before parse_options, so that --help and --version are answered even when FILE is absent
  // or another option is wrong.
  if (const auto answered =
          console::answer_anywhere(program_info(), static_cast<int>(argv.size()), argv.data(), out)) {
    return *answered;
  }
  Options o;
  try {
    parse_options(arguments, o);
  } catch (const console::UsageError& e) {
    console::report_usage_error(err, "coefgen", e);
    return console::kStatusUsage;
  }
  auto usage = [&](const std::string& option, const std::string& message) {
    console::report_usage_error(err, "coefgen", console::UsageError{option, message});
    return console::kStatusUsage;
  };

  const filter_file::FilterFileKind kind = filter_file::filter_file_kind(o.file);
  if (kind == filter_file::FilterFileKind::None) {
    return usage("FILE", "\"" + o.file + "\" is not a filter file (NAME.sos or NAME.dat)");
  }
  const filter_file::FilterRead read = filter_file::read_filter_file(o.file, kind);
  if (!read.ok) {
    err << "coefgen: " << read.error << "\n";
    return console::kStatusStopped;
  }
  const filter_file::Filter& filter = read.filter;
  const bool iir = kind == filter_file::FilterFileKind::Sections;
  if (o.format == Format::Coe && iir) {
    return usage("--format", "coe: a coefficient file holds the taps of an FIR filter; " + o.file +
                                 " is an IIR cascade (use c, cmsis-*, csv or json)");
  }
  if (o.format == Format::MiniDsp && !iir) {
    return usage("--format", "minidsp: the biquad text holds IIR sections; " + o.file + " is an FIR filter");
  }
  if ((o.format == Format::IntelFir || o.format == Format::Wav) && iir) {
    return usage("--format", o.format_name + ": the file holds the taps of an FIR filter; " + o.file +
                                 " is an IIR cascade");
  }
  if (o.bands && iir) {
    return usage("--band",
                 o.file + " is an IIR cascade; its bands come from its header (--band is for FIR taps)");
  }
  // A .dat whose header gives its bands (firdesign writes one) is checked
  // against them, unless --band gives others.
  const bool header_bands = !o.bands && !iir && filter.fir_spec.has_value();
  if (header_bands) o.bands = filter.fir_spec;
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
  // Empty names stand for options not given or for standard output and are skipped. The
  // simulation's input is in the list because its own result would otherwise replace it.
  for (const std::string& other : {o.file, o.simulate, o.output, o.quantized_file}) {
    if (!o.simulate_output.empty() && !other.empty() && console::same_file(o.simulate_output, other)) {
      return usage("--simulate-output", o.simulate_output + " is also " + other + "; it would be lost");
    }
  }

  // Stays as read to the end: check_filter measures the quantized filter against it, whatever
  // scaling was asked for.
  const Coefficients reference = from_filter(filter);
  for (std::size_t k = 0; k < reference.sections.size(); ++k) {
    const Biquad& s = reference.sections[k];
    // The division by a0 can overflow although each number in the file is finite: 1 divided by
    // 1e-310 is beyond the range of double.
    for (const double c : {s.b[0], s.b[1], s.b[2], s.a[0], s.a[1]}) {
      if (!std::isfinite(c)) {
        err << "coefgen: " << console::printable(o.file) << ": section " << k + 1
            << " overflows when divided by its a0 (a0 = " << number(filter.sections[k][3], 17) << ")\n";
        return console::kStatusStopped;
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
  d.fs = filter.fs;
  d.fs_unit = frequency_unit(filter);
  d.sample_rate = wav_rate(filter.fs, d.fs_unit);
  d.radix = o.radix;

  std::vector<std::string> search;
  if (o.min_bits) {
    // The check and the arithmetic's proofs at one word length.
    // The check first (it grows truer with each bit), then, from the
    // length it finds, the arithmetic's proofs as well: no overflow for any
    // input within full scale, and no zero-input limit cycle.
    // Bands that set no ripple or attenuation are met at every length:
    // the check of their taps cannot change the answer.
    const bool bands_without_targets =
        o.bands && std::all_of(o.bands->bands.begin(), o.bands->bands.end(),
                               [](const dsp::FirBand& b) { return b.target == dsp::FirBand::Target::None; });
    // An FIR filter's bands are measured once unquantized; each word
    // length is then judged from its grid where that decides.
    std::optional<FirVerdicts> fir_verdicts;
    if (o.bands && !bands_without_targets) fir_verdicts.emplace(working.taps, *o.bands);
    // Judges one word length: by an FIR filter's bands when there are any, else by stability
    // together with the verdict of check_filter.
    const auto meets = [&](int32_t bits) {
      if (bands_without_targets) return true;
      const Quantized q = quantize(working, fixed_point(o, bits), real);
      if (fir_verdicts) return fir_verdicts->meets(q.values.taps);
      const CheckResult c = check_filter(reference, q.values, filter.requirements, filter.fs);
      return c.stable && c.meets;
    };
    std::string proofs_failed;
    // Quantizes afresh and asks for both proofs. A length whose arithmetic cannot be set up counts
    // as failing.
    const auto proved = [&](int32_t bits) {
      std::string error;
      const std::optional<Target> t =
          make_target(o.format, quantize(working, fixed_point(o, bits), real), o.arithmetic, error);
      if (!t) return false;
      // Both verdicts only where the report names them: at the longest
      // word, whose failure ends the search.
      const ProofVerdicts f = prove_target(*t, bits == kMinBitsTo);
      if (f.overflow_possible || f.cycle_found) {
        // Overwritten by each failing length. The text is printed only when no length passes, and
        // then smallest_passing has stopped after its first call, at kMinBitsTo, so it speaks of
        // the longest word.
        proofs_failed = f.overflow_possible && f.cycle_found
                            ? "overflow is possible and a zero-input limit cycle exists"
                        : f.overflow_possible ? "overflow is possible"
                                              : "a zero-input limit cycle exists";
        return false;
      }
      return true;
    };
    d.min_bits = smallest_passing(kMinBitsFrom, kMinBitsTo, meets);
    std::optional<int32_t> with_proofs;
    // Starts from the length the check found, so the answer can only grow: if the check passes
    // from 11 bits and the proofs from 14, 14 is used. If the proofs fail even at the longest
    // word, 11 is kept.
    if (d.min_bits) with_proofs = smallest_passing(*d.min_bits, kMinBitsTo, proved);
    if (with_proofs) d.min_bits = with_proofs;
    const std::string range =
        " from " + std::to_string(kMinBitsFrom) + " to " + std::to_string(kMinBitsTo) + " bits";
    if (!d.min_bits) {
      search.push_back("No word length" + range + " meets the specification; " + std::to_string(kMinBitsTo) +
                       " bits used");
    } else if (with_proofs) {
      search.push_back("Smallest word length that meets the specification: " + std::to_string(*d.min_bits) +
                       " bits, with no possible overflow and no zero-input limit cycle");
    } else {
      search.push_back("Smallest word length that meets the specification: " + std::to_string(*d.min_bits) +
                       " bits (at " + std::to_string(kMinBitsTo) + " bits " + proofs_failed +
                       ": no length is proved free of both)");
    }
  }
  // When no length passes, the longest one is still used, so that the report can show how far it
  // falls short.
  const std::optional<int32_t> bits =
      o.min_bits ? std::optional<int32_t>(d.min_bits.value_or(kMinBitsTo)) : o.bits;
  d.quantized = quantize(working, fixed_point(o, bits), real);
  // Tested after quantizing, as scaling may have brought large coefficients into range.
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
  // Called for FIR filters too; where bands are known, the verdict is replaced further down by
  // that of check_fir_bands.
  d.check = check_filter(reference, d.quantized.values, filter.requirements, filter.fs);
  std::string target_error;
  const std::optional<Target> target = make_target(o.format, d.quantized, o.arithmetic, target_error);
  // An arithmetic the engine cannot hold is refused when asked for, else
  // said in the report.
  const bool arithmetic_asked =
      o.arithmetic_given || !o.simulate.empty() || o.routine || !o.noise_csv.empty();
  if (!target_error.empty() && arithmetic_asked) return usage("--accumulator", target_error);
  if (o.routine && target) {
    std::string why;
    if (!routine_supported(target->program, why)) return usage("--routine", why);
    d.routine = target->program;
  }
  // The signal is read, and refused, before anything is written.
  SignalRead signal;
  if (!o.simulate.empty()) {
    signal = read_signal(o.simulate);
    if (!signal.ok) {
      err << "coefgen: " << signal.error << "\n";
      return console::kStatusStopped;
    }
  }
  // The simulation, the unquantized filter's output and the analysis are
  // independent: the first two run on threads of their own.
  Simulated simulated;
  std::vector<double> unquantized;
  // Each thread writes only its own result and reads data that stays unchanged until the joins. A
  // std::thread destroyed while joinable ends the process, so no return may be put between their
  // start and the joins.
  std::thread simulation, reference_run;
  if (target && signal.ok) {
    simulation = std::thread([&] {
      const int32_t b = target->program.arithmetic.bits;
      std::vector<int64_t> words;
      words.reserve(signal.samples.size());
      for (const double v : signal.samples) words.push_back(signal_word(v, b));
      simulated = simulate(target->program, std::move(words));
    });
    // Runs the scaled cascade, not the design as read, so that its level matches that of the
    // simulated one.
    reference_run = std::thread([&] { unquantized = filter_reference(working, signal.samples); });
  }
  std::optional<Findings> findings;
  if (target) findings = analyse_target(*target);
  // joinable is false for a thread that was not started, which is the case without a signal or a
  // target. After the two joins simulated and unquantized may be read.
  if (simulation.joinable()) simulation.join();
  if (reference_run.joinable()) reference_run.join();

  // The report is put together in the order it is read: filter, search, quantization, scaling,
  // response, arithmetic, simulation. The strings are still raw here and are made printable only
  // when sent out.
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
  if (o.bands) {
    const FirCheck fir = check_fir_bands(d.quantized.values.taps, *o.bands);
    // Replaces the verdict of check_filter, which was not given the bands.
    d.check.meets = fir.meets;
    // Edges from --band without --fs are fractions of the sampling frequency and are marked so;
    // with --fs, or from the header, they are already in their own unit and stand as bare numbers.
    const auto at = [&](double f) { return number(f, 6) + (o.fs || header_bands ? "" : " x FS"); };
    for (const FirBandResult& b : fir.bands) {
      std::string line = "Band " + at(b.band.lo) + " to " + at(b.band.hi) + " (amplitude " +
                         number(b.band.amp_lo) + "): " + (b.stopband ? "attenuation " : "ripple ") +
                         decibels(b.worst_db) + " dB at " + at(b.at);
      if (b.band.target != dsp::FirBand::Target::None) {
        line += std::string(b.stopband ? " (at least " : " (at most ") + number(b.band.target_db) + " dB)";
      }
      d.report.push_back(line);
      if (!b.meets) {
        d.warnings.push_back(
            "Warning: the quantized filter misses the specification: " + decibels(b.worst_db) + " dB at " +
            at(b.at) + " (band " + at(b.band.lo) + " to " + at(b.band.hi) +
            (b.stopband ? ", attenuation at least " : ", ripple at most ") + number(b.band.target_db) +
            " dB)");
      }
    }
  } else {
    for (const std::string& line : check_lines(d.check, frequencies, iir)) d.report.push_back(line);
    d.warnings = warning_lines(d.check, frequencies);
  }
  if (!target_error.empty()) d.report.push_back("Arithmetic: not analysed (" + target_error + ")");
  if (findings) {
    d.report.insert(d.report.end(), findings->lines.begin(), findings->lines.end());
    d.warnings.insert(d.warnings.end(), findings->warnings.begin(), findings->warnings.end());
  }
  std::string simulated_text;
  if (target && signal.ok) {
    const int32_t b = target->program.arithmetic.bits;
    const Simulated& sim = simulated;
    d.report.push_back(comparison_line(compare(sim, b, unquantized), signal.samples.size()));
    const int32_t rate =
        signal.sample_rate > 0 ? signal.sample_rate : wav_rate(filter.fs, frequency_unit(filter));
    // An empty output name does not end in .wav, so standard output gets text.
    simulated_text = ends_with(o.simulate_output, ".wav") ? wav_pcm(sim.y, b, rate) : words_text(sim.y, b);
  }

  const std::string text = render(d);
  // The file's name and header come from outside: no control byte of
  // theirs reaches the terminal.
  for (const std::string& line : d.report) err << console::printable(line) << "\n";
  for (const std::string& line : d.warnings) err << console::printable(line) << "\n";
  // Under --strict a warned result is no result: nothing is written, so
  // that the files of an earlier run stay as they were and make never
  // takes a failed target for a finished one.
  if (o.strict && !d.warnings.empty()) {
    err << "coefgen: No file written (--strict, and the check warns)\n" << std::flush;
    return console::kStatusWarning;
  }
  // Sent out before any write, so that the report precedes the code when both streams share a
  // terminal.
  err << std::flush;
  // The writes run one after another and the first failure stops the rest: files already written
  // stay, and the code comes last, so it is missing if any other output failed.
  if (!o.quantized_file.empty() && !write_out(o.quantized_file, filter_file_text(d), out, err)) {
    return console::kStatusNotWritten;
  }
  // findings exists only when target does, which makes target->exact valid here.
  if (!o.noise_csv.empty() && findings &&
      !write_out(o.noise_csv + ".noise.csv", noise_csv(findings->roundoff, target->exact, frequencies), out,
                 err)) {
    return console::kStatusNotWritten;
  }
  // With --simulate, standard output takes the simulated signal and the
  // code goes only to --output.
  if (!o.simulate.empty() && !write_out(o.simulate_output, simulated_text, out, err))
    return console::kStatusNotWritten;
  // With --simulate and no --output the code is not written at all; the rendered text is dropped.
  if ((o.simulate.empty() || !o.output.empty()) && !write_out(o.output, text, out, err))
    return console::kStatusNotWritten;
  return o.strict && !d.warnings.empty() ? console::kStatusWarning : console::kStatusCompleted;
}

}  // namespace coefgen
