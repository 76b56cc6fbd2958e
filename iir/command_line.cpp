/*
 * Runs an IIR design from command-line options by playing it as a scripted session of the
 * interactive dialogue. read_iir_command turns the option texts into an IirCommand that holds the
 * values in double, with frequencies in rad/s, and again in single precision. run_iir_command_line
 * hands three callbacks to run_design_command: one reads the options, one designs from the
 * single-precision request to find refusals early, and one feeds the double values to
 * run_iir_dialogue as answers and builds the report from the design it hands back. The callbacks
 * share one IirCommand, so reading has to come first.
 */
#include "iir/command_line.hpp"

#include <charconv>
#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

#include "command_line/design_runner.hpp"
#include "command_line/scripted_dialogue.hpp"
#include "iir/cascade_check.hpp"
#include "iir/design.hpp"
#include "iir/design_targets.hpp"

namespace iir {
namespace {

using console::UsageError;
using Json = nlohmann::ordered_json;

// The order is part of the meaning: the position found here plus 1 is cast to dsp::BandType, and
// index takes the 1 off again, so bandpass at position 2 is enumerator 3. Reordering the names
// would silently choose another filter.
const std::vector<std::string> kTypeNames = {"lowpass", "highpass", "bandpass", "bandstop"};

std::size_t index(dsp::BandType type) { return static_cast<std::size_t>(type) - 1; }

// The options as text, where empty means not given, so that a missing one can be named. The
// numbers are kept as text because they are read twice, as double and as single.
struct Typed : console::DesignOutputs {
  std::string type, ws, wp, fs, as, ap, unit;
};

// One frequency option in rad/s, and its value as given.
double frequency(IirCommand& c, const char* option, const std::string& text, const char* key, Json& given) {
  // With Hz, 1000 stays 1000 in given but becomes about 6283.185 rad/s in normalised and in the
  // value returned.
  const double value = console::double_value(option, text);
  given[key] = value;
  const double rad = c.hz ? 2.0 * std::numbers::pi * value : value;
  c.normalised[key] = rad;
  return rad;
}

// WS or WS1,WS2 (the same for WP), as the type asks.
void edge_pair(IirCommand& c, const char* option, const std::string& text, const char* one, const char* low,
               const char* high, double& single, double& first, double& second) {
  const bool band = dsp::is_band(c.type);
  if (text.empty()) {
    throw UsageError{
        option,
        band ? std::string("is needed: ") + option + " W1,W2 for a " + kTypeNames[index(c.type)] + " filter"
             : std::string("is needed: ") + option + " W for a " + kTypeNames[index(c.type)] + " filter"};
  }
  const auto parts = console::split_list(text);
  // The first test alone would let a lowpass with three edges through, since neither side is then
  // true; the second refuses it.
  if (band != (parts.size() == 2) || parts.size() > 2) {
    throw UsageError{option, std::string("a ") + kTypeNames[index(c.type)] + " filter takes " +
                                 (band ? "two edges, W1,W2" : "one edge, W")};
  }
  if (band) {
    first = frequency(c, option, parts[0], low, c.given);
    second = frequency(c, option, parts[1], high, c.given);
  } else {
    single = frequency(c, option, parts[0], one, c.given);
  }
}

std::string unit_name(const IirCommand& c) { return c.hz ? "Hz" : "rad/s"; }

// The dialogue's rules, each group named by its options.
void check_request(const IirCommand& c) {
  // The rules are judged on the single-precision request, the one design_filter gets, and the
  // first broken one is thrown.
  const Request& r = c.request;
  if (!edges_valid(c.type, r)) {
    const char* order = nullptr;
    switch (c.type) {
      case dsp::BandType::lowpass: order = "0 < WP < WS"; break;
      case dsp::BandType::highpass: order = "0 < WS < WP"; break;
      case dsp::BandType::bandpass: order = "0 < WS1 < WP1 < WP2 < WS2"; break;
      default: order = "0 < WP1 < WS1 < WS2 < WP2"; break;
    }
    throw UsageError{"--ws, --wp",
                     std::string("a ") + kTypeNames[index(c.type)] + " filter takes edges " + order};
  }
  if (!sampling_valid(c.type, r)) {
    throw UsageError{"--fs", "takes at least twice the highest edge, and more than twice a passband edge (" +
                                 unit_name(c) + ")"};
  }
  if (!stopband_valid(r.as)) throw UsageError{"--as", "takes 10 to 70 dB"};
  if (!passband_valid(r.ap)) throw UsageError{"--ap", "takes above 0 and at most 8 dB"};
}

// The shortest decimal that reads back as the double: the dialogue reads
// it in double for filter.sos and rounds it to single precision for the
// report, as it does a typed answer.
std::string double_answer(double v) {
  // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308, so
  // the buffer cannot run out. to_chars writes no terminating zero, hence the string is built from
  // the two ends.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

// The answers in the order the dialogue takes them: a lowpass with WS 2, WP 1, FS 10, AS 40 and AP
// 1 gives "", 1, 2, 1, 10, 40, 1, 0. Frequencies go in rad/s whichever unit was given. A change to
// the dialogue's questions has to be matched here.
std::vector<std::string> answers(const IirCommand& c) {
  std::vector<std::string> a{"", std::to_string(static_cast<int32_t>(c.type))};
  if (dsp::is_band(c.type)) {
    for (const double w : {c.ws1, c.ws2, c.wp1, c.wp2}) a.push_back(double_answer(w));
  } else {
    for (const double w : {c.ws, c.wp}) a.push_back(double_answer(w));
  }
  for (const double v : {c.fs, c.as, c.ap}) a.push_back(double_answer(v));
  a.push_back("0");
  return a;
}

Json edge_checks(const CascadeCheck& check) {
  Json edges = Json::array();
  for (const EdgeAttenuation& e : check.edges) {
    Json edge = Json::object();
    edge["band"] = e.passband ? "passband" : "stopband";
    edge["edge"] = e.edge;
    // JSON has no infinity or NaN, so such an attenuation is left out; missed is still written.
    if (std::isfinite(e.attenuation)) edge["attenuation_db"] = e.attenuation;
    edge["missed"] = e.missed;
    edges.push_back(edge);
  }
  return edges;
}

Json cascade_json(const CascadeCheck& check) {
  Json j = Json::object();
  j["stable"] = check.unstable.empty();
  // When the passband peak is not finite, cascade_check_of returns before it lists edges, so an
  // empty array here does not mean that the edges were met.
  j["edges"] = edge_checks(check);
  return j;
}

}  // namespace

IirCommand read_iir_command(int argc, const char* const* argv, const IirExtras& extras) {
  Typed t;
  console::OptionParser parser{argc > 0 && argv[0] ? argv[0] : "iir"};
  parser.add("--type", t.type);
  parser.add("--ws", t.ws);
  parser.add("--wp", t.wp);
  parser.add("--fs", t.fs);
  parser.add("--as", t.as);
  parser.add("--ap", t.ap);
  parser.add("--unit", t.unit);
  console::add_design_outputs(parser, t);
  if (extras.add) extras.add(parser);
  console::parse_arguments(parser, argc, argv);
  if (t.plots)
    throw UsageError{"--plots", "the IIR programs write no plot files (GRAPH draws NAME.sos itself)"};
  console::check_design_outputs(parser, t);

  IirCommand c;
  c.given = Json::object();
  c.normalised = Json::object();
  if (t.type.empty()) throw UsageError{"--type", "is needed (lowpass, highpass, bandpass or bandstop)"};
  c.type = static_cast<dsp::BandType>(console::choice_value("--type", t.type, kTypeNames) + 1);
  c.given["type"] = t.type;
  // The unit has to be settled before any frequency is read, because frequency scales by c.hz.
  if (!t.unit.empty()) c.hz = console::choice_ignoring_case("--unit", t.unit, {"rad/s", "hz"}) == 1;
  c.given["unit"] = c.hz ? "hz" : "rad/s";
  c.normalised["unit"] = "rad/s";
  edge_pair(c, "--ws", t.ws, "ws", "ws1", "ws2", c.ws, c.ws1, c.ws2);
  edge_pair(c, "--wp", t.wp, "wp", "wp1", "wp2", c.wp, c.wp1, c.wp2);
  if (t.fs.empty()) throw UsageError{"--fs", "is needed: the sampling frequency (" + unit_name(c) + ")"};
  c.fs = frequency(c, "--fs", t.fs, "fs", c.given);
  if (t.as.empty()) throw UsageError{"--as", "is needed: the stopband attenuation, " + extras.as_range};
  if (t.ap.empty()) throw UsageError{"--ap", "is needed: the passband attenuation, " + extras.ap_range};
  c.as = console::double_value("--as", t.as);
  c.ap = console::double_value("--ap", t.ap);
  c.given["as"] = c.as;
  c.given["ap"] = c.ap;
  c.normalised["as"] = c.as;
  c.normalised["ap"] = c.ap;

  // The single-precision request, each value rounded once from its double
  // (a dB value and an edge in rad/s from its decimal text, as the dialogue
  // reads them).
  Request& r = c.request;
  // Rounding text to double and then to single can go wrong: 1 + 2^-24 plus a tiny trace becomes
  // exactly 1 + 2^-24 in double, which ties to 1, while the text read directly gives 1 + 2^-23. In
  // Hz the value is a computed product, so only the double exists.
  const auto single = [](double v, const char* option, const std::string& text, bool hz) {
    return hz ? static_cast<float>(v) : console::single_value(option, text);
  };
  if (dsp::is_band(c.type)) {
    // edge_pair has already refused a list without exactly two parts, so both indices exist.
    const auto ws = console::split_list(t.ws);
    const auto wp = console::split_list(t.wp);
    r.ws1 = single(c.ws1, "--ws", ws[0], c.hz);
    r.ws2 = single(c.ws2, "--ws", ws[1], c.hz);
    r.wp1 = single(c.wp1, "--wp", wp[0], c.hz);
    r.wp2 = single(c.wp2, "--wp", wp[1], c.hz);
  } else {
    r.ws = single(c.ws, "--ws", t.ws, c.hz);
    r.wp = single(c.wp, "--wp", t.wp, c.hz);
  }
  r.fs = single(c.fs, "--fs", t.fs, c.hz);
  r.as = console::single_value("--as", t.as);
  r.ap = console::single_value("--ap", t.ap);
  // Needs the complete request, so it follows the conversions. own_ranges skips it, and
  // extras.check runs last, on a finished command.
  if (!extras.own_ranges) check_request(c);
  c.outputs = t;
  if (extras.check) extras.check(c);
  return c;
}

// The column order has to agree with the sections_layout text in the JSON report.
Json sections_json(const std::vector<Biquad>& sections) {
  Json rows = Json::array();
  for (const Biquad& q : sections) rows.push_back({q.b[0], q.b[1], q.b[2], q.a[0], q.a[1], q.a[2]});
  return rows;
}

void add_zeros_poles_gain(Json& result, const std::vector<std::complex<double>>& zeros,
                          const std::vector<std::complex<double>>& poles, double gain) {
  const auto roots = [](const std::vector<std::complex<double>>& list) {
    Json out = Json::array();
    for (const std::complex<double>& r : list) out.push_back({r.real(), r.imag()});
    return out;
  };
  result["zeros"] = roots(zeros);
  result["poles"] = roots(poles);
  // A zero, subnormal, infinite or NaN gain is left out, so a reader of the result has to allow
  // for the missing key.
  if (std::isnormal(gain)) result["gain"] = gain;
  result["zeros_poles_gain_layout"] = "H(z) = gain prod(1 - zeros/z) / prod(1 - poles/z), each root [re, im]";
}

int32_t run_iir_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                             const console::ProgramInfo& program, const ProgramTexts& texts,
                             const PrototypeKind& prototype) {
  IirCommand c;
  console::DesignCommand command;
  command.read = [&](int n, const char* const* args) {
    c = read_iir_command(n, args);
    return c.outputs;
  };
  // A design the dialogue would refuse writes nothing here: the refusal is
  // found before the dialogue runs, by the same pure design.
  command.check = [&](std::ostream&, std::ostream&) -> std::optional<int32_t> {
    // The outcome serves for its status alone: a refusal leaves by exception, and nullopt is
    // returned just for a design that is Ok.
    const DesignOutcome outcome =
        design_filter(c.type, c.request, compute_design_targets(c.type, c.request, pi_constant()), prototype);
    if (outcome.status == DesignStatus::NoPairing)
      throw console::NoDesign{"No design: the zeros of a band quartic could not be paired (program error)"};
    if (outcome.status != DesignStatus::Ok) throw console::NoDesign{refusal_text(outcome)};
    return std::nullopt;
  };
  command.write = [&](console::StagedOutputs& staged, std::ostream& e) -> console::DesignStep {
    DialogueSettings settings;
    const console::DesignFile file =
        console::stage_design_file(staged, c.outputs.output, ".sos", settings.sos_file);
    settings.sos_file = file.written;
    settings.sos_name = file.shown;
    settings.keep_log = c.outputs.log;
    // Stays empty unless the dialogue reaches a design; the copy is needed because the report is
    // built after the dialogue has returned.
    std::optional<ExportedDesign> exported;
    settings.on_design = [&exported](const ExportedDesign& x) { exported = x; };
    const console::ScriptedRun run = console::run_scripted(
        [&](console::Console& console) { run_iir_dialogue(console, texts, prototype, settings); },
        answers(c));
    if (run.answers_ran_out || !exported) return console::report_no_design(e, program.name, run);

    console::DesignReport report;
    console::DesignEnd& end = report.end;
    end.notices = run.notices;
    // Drops the record's first character. A record must not be empty, since substr(1) would then
    // throw.
    for (const std::string& record : exported->warnings) end.warnings.push_back(record.substr(1));
    console::list_design_files(end, file.shown, c.outputs, texts.log_name);

    if (c.outputs.json) {
      Json& document = report.document;
      document = console::json_document(program.name, program.version);
      document["request"]["given"] = c.given;
      document["request"]["normalised"] = c.normalised;
      Json& result = document["result"];
      result["order"] = exported->design.order;
      result["sections"] = sections_json(exported->design.sos.sections);
      result["sections_layout"] = "b0 b1 b2 a0 a1 a2, the gain folded into the first numerator";
      add_zeros_poles_gain(result, exported->design.sos.zeros, exported->design.sos.poles,
                           exported->design.sos.gain);
      // The factor that brings the largest passband gain to 1: a log10_peak of 2 gives 0.01. An
      // infinite peak, or no gain at all, has no such factor, and the key is left out.
      if (std::isfinite(exported->design.printed_check.log10_peak)) {
        result["log_sections_overall_gain"] = std::pow(10.0, -exported->design.printed_check.log10_peak);
      }
      Json& checks = document["checks"];
      checks["sections"] =
          cascade_json(check_cascade(exported->design.sos.sections, c.type, exported->design.exact));
      checks["log_sections"] = cascade_json(exported->design.printed_check);
    }
    return report;
  };
  return console::run_design_command(program, argc, argv, out, err, command);
}

}  // namespace iir
