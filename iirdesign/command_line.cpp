/*
 * Runs one filter design from command-line options, or opens the dialogue when no --type is given.
 * On the design path, callbacks read and check the options, compute the design, and then replay
 * scripted answers through the dialogue so that it writes the files. The callbacks share the
 * locals of run_command_line by reference: reading fills the specification, checking fills the
 * outcome, and writing uses both, so they must run in that order. Input errors leave as UsageError
 * and a refused design as NoDesign.
 */
#include "iirdesign/command_line.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "command_line/command_options.hpp"
#include "command_line/design_runner.hpp"
#include "command_line/scripted_dialogue.hpp"
#include "iir/command_line.hpp"
#include "iirdesign/design_entry.hpp"
#include "iirdesign/iirdesign.hpp"
#include "iirdesign/program_info.hpp"

namespace iirdesign {
namespace {

using console::UsageError;
using Json = nlohmann::ordered_json;

// The order must follow the Prototype enumeration, which counts from 1: prototype_of adds 1 to the
// index, so chebyshev2 at index 2 becomes 3.
const std::vector<std::string> kPrototypeNames = {"butterworth", "chebyshev1", "chebyshev2", "elliptic",
                                                  "bessel"};

std::string prototype_list() { return "butterworth, chebyshev1, chebyshev2, elliptic or bessel"; }

// The values of --prototype and --order, read beside the shared options.
struct Extras {
  // Empty means not given. Only the dialogue path fills unit here; on the design path the unit
  // arrives through IirCommand.
  std::string prototype, order, unit;
};

Prototype prototype_of(const std::string& text) {
  if (text.empty()) throw UsageError{"--prototype", "is needed (" + prototype_list() + ")"};
  return static_cast<Prototype>(console::choice_value("--prototype", text, kPrototypeNames) + 1);
}

// An empty text leaves the choice to the design, which then takes the minimum order. The upper
// limit depends on the prototype, so that must be resolved first.
std::optional<int32_t> order_of(const std::string& text, Prototype prototype) {
  if (text.empty()) return std::nullopt;
  const int32_t order = console::integer_value("--order", text);
  const int32_t limit = order_limit(prototype);
  if (order < 1 || order > limit)
    throw UsageError{"--order", "takes 1 to " + std::to_string(limit) + " for a " +
                                    std::string(prototype_title(prototype)) + " prototype"};
  return order;
}

// The shortest text that reads back as exactly the value.
std::string exact_text(double v) {
  // The longest shortest form of a double has 24 characters, so 32 are enough. to_chars writes no
  // terminating null, hence the string is built from the two pointers.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

// The specification in the units the options gave.
Specification specification_of(const iir::IirCommand& c) {
  Specification s;
  // The cast relies on both band enumerations using the same numbers.
  s.band = static_cast<Band>(static_cast<int32_t>(c.type));
  // An edge that was not given reads as 0; a lowpass, for instance, leaves the four band edges at
  // 0.
  const auto given = [&](const char* key) {
    return c.given.contains(key) ? c.given[key].get<double>() : 0.0;
  };
  s.ws = given("ws"), s.wp = given("wp");
  s.ws1 = given("ws1"), s.ws2 = given("ws2"), s.wp1 = given("wp1"), s.wp2 = given("wp2");
  s.fs = given("fs"), s.as = c.as, s.ap = c.ap;
  return s;
}

// Throws for the first rule broken. AS is checked before AP because the passband limit is itself
// compared with AS. The hz flag affects only the unit named in the message.
void check_specification(const Specification& s, bool hz) {
  if (!edges_valid(s)) {
    const char* order = "0 < WP < WS";
    if (s.band == Band::highpass) order = "0 < WS < WP";
    if (s.band == Band::bandpass) order = "0 < WS1 < WP1 < WP2 < WS2";
    if (s.band == Band::bandstop) order = "0 < WP1 < WS1 < WS2 < WP2";
    throw UsageError{"--ws, --wp", std::string("takes edges ") + order};
  }
  if (!sampling_valid(s))
    throw UsageError{"--fs",
                     std::string("takes more than twice the highest edge (") + (hz ? "Hz" : "rad/s") + ")"};
  if (!stopband_valid(s.as)) throw UsageError{"--as", "takes above 0 and at most 150 dB"};
  if (!passband_valid(s.ap, s.as)) throw UsageError{"--ap", "takes above 0 and at most 10 dB, below --as"};
}

// One entry per question, in the order the dialogue asks them: a bare Enter, prototype, band,
// edges, FS, AS, AP and a closing 0. A lowpass gives 9 entries and a bandpass 11. Order and unit
// are not among them, as they travel in Options. A new question in the dialogue needs its entry
// here.
std::vector<std::string> answers(Prototype p, const Specification& s) {
  std::vector<std::string> a{"", std::to_string(static_cast<int32_t>(p)),
                             std::to_string(static_cast<int32_t>(s.band))};
  if (is_band(s.band)) {
    // Exact text makes the dialogue read back the very doubles that were checked and designed,
    // where rounded text would describe another filter.
    for (double w : {s.ws1, s.ws2, s.wp1, s.wp2}) a.push_back(exact_text(w));
  } else {
    for (double w : {s.ws, s.wp}) a.push_back(exact_text(w));
  }
  for (double v : {s.fs, s.as, s.ap}) a.push_back(exact_text(v));
  a.push_back("0");
  return a;
}

// Figures that are not finite are left out, since JSON has no number for infinity or NaN; a reader
// must expect those keys to be absent.
Json check_json(const DesignCheck& check) {
  Json j = Json::object();
  j["stable"] = check.stable;
  if (std::isfinite(check.largest_pole_modulus)) j["largest_pole_modulus"] = check.largest_pole_modulus;
  if (check.finite_peak) {
    j["passband_peak_db"] = check.peak_db;
    j["passband_peak_at"] = check.peak_frequency;
  }
  Json bands = Json::array();
  for (const BandResult& b : check.bands) {
    Json band = Json::object();
    band["band"] = b.passband ? "passband" : "stopband";
    band["from"] = b.lo;
    band["to"] = b.hi;
    band["worst_at"] = b.worst;
    if (std::isfinite(b.attenuation)) band["attenuation_db"] = b.attenuation;
    band["met"] = b.met;
    // Written only when false, so a missing key means the band's result is proved.
    if (!b.proved) band["proved"] = false;
    bands.push_back(band);
  }
  j["bands"] = bands;
  return j;
}

// Looks for the option before any parsing, to choose between the two paths. Both --type lowpass
// and --type=lowpass count, while --types does not.
bool names_type(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i] ? argv[i] : "";
    if (a == "--type" || a.rfind("--type=", 0) == 0) return true;
  }
  return false;
}

// Without --type: the options that set up the dialogue.
int32_t dialogue_with_options(int argc, const char* const* argv, std::ostream& err) {
  Extras e;
  Options options;
  try {
    console::OptionParser parser{"iirdesign"};
    parser.add("--prototype", e.prototype);
    parser.add("--order", e.order);
    parser.add("--unit", e.unit);
    console::parse_arguments(parser, argc, argv);
    // Values are interpreted after the whole line is parsed, so --order may stand before
    // --prototype. Without a prototype an order is refused, as its limit would be unknown.
    if (!e.prototype.empty()) options.prototype = prototype_of(e.prototype);
    if (!e.order.empty()) {
      if (!options.prototype) throw UsageError{"--order", "needs --prototype (" + prototype_list() + ")"};
      options.order = order_of(e.order, *options.prototype);
    }
    if (!e.unit.empty())
      options.hertz = console::choice_ignoring_case("--unit", e.unit, {"rad/s", "hz"}) == 1;
  } catch (const UsageError& error) {
    console::report_usage_error(err, "iirdesign", error);
    return console::kStatusUsage;
  }
  return console::run_program([&](console::Console& c) { run_iirdesign(c, options); });
}

}  // namespace

// The locals below are captured by reference and outlive the callbacks, because run_design_command
// is called before this function returns.
int32_t run_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  const console::ProgramInfo program = program_info();
  Extras e;
  iir::IirCommand c;
  Prototype prototype = Prototype::elliptic;
  std::optional<int32_t> order;
  Specification spec;
  std::optional<Outcome> outcome;
  console::DesignCommand command;
  // A returned status ends the run here; nullopt lets the design path go on.
  command.instead = [&](std::ostream& error) -> std::optional<int32_t> {
    if (!names_type(argc, argv)) return dialogue_with_options(argc, argv, error);
    return std::nullopt;
  };
  command.read = [&](int n, const char* const* args) {
    iir::IirExtras extras;
    // These texts state the same limits that check_specification enforces, so the two must change
    // together.
    extras.own_ranges = true;
    extras.as_range = "above 0 and at most 150 dB";
    extras.ap_range = "above 0 and at most 10 dB, below --as";
    extras.add = [&](console::OptionParser& parser) {
      parser.add("--prototype", e.prototype);
      parser.add("--order", e.order);
    };
    c = iir::read_iir_command(n, args, extras);
    prototype = prototype_of(e.prototype);
    order = order_of(e.order, prototype);
    spec = specification_of(c);
    check_specification(spec, c.hz);
    console::DesignOutputs outputs;
    outputs.output = c.output;
    outputs.log = c.log;
    outputs.json = c.json;
    outputs.strict = c.strict;
    return outputs;
  };
  // A refused design writes nothing: the pure design finds it first, and
  // the dialogue then writes that very design. The JSON carries every
  // band's figures; without it the verdict's search is enough.
  command.check = [&](std::ostream&, std::ostream&) -> std::optional<int32_t> {
    outcome = design({prototype, spec, order, c.json ? CheckDepth::figures : CheckDepth::verdict});
    if (outcome->status != OutcomeStatus::ok) throw console::NoDesign{refusal_text(*outcome, prototype)};
    return std::nullopt;
  };
  command.write = [&](console::StagedOutputs& staged, std::ostream& error) -> console::DesignStep {
    Options options;
    options.order = order;
    options.hertz = c.hz;
    options.keep_log = c.log;
    // Points into the shared outcome, which must stay unchanged until the scripted run is over.
    options.designed = &*outcome;
    if (!c.output.empty()) options.sos_file = console::design_file_name(c.output, ".sos");
    // The final name is kept before sos_file is replaced by the staged path. Messages and the list
    // of files use the final name, while the dialogue writes to the staged one.
    const std::string sos_file = options.sos_file;
    options.sos_shown = sos_file;
    options.sos_file = staged.stage(sos_file);
    const console::ScriptedRun run = console::run_scripted(
        [&](console::Console& console) { run_iirdesign(console, options); }, answers(prototype, spec));
    // A script that ran dry means the dialogue asked more than expected, and a file stop means an
    // output failed; neither run counts as a design.
    if (run.answers_ran_out || !run.file_stop.empty())
      return console::report_no_design(error, "iirdesign", run);

    console::DesignReport report;
    console::DesignEnd& end = report.end;
    end.notices = run.notices;
    // Drops the first character of each record to make it a warning. The records must not be
    // empty, as substr(1) would then throw.
    if (!outcome->check.sound())
      for (const std::string& record : check_records(outcome->check, spec, c.hz, order.has_value()))
        end.warnings.push_back(record.substr(1));
    end.files.push_back(sos_file);
    if (c.log) end.files.emplace_back(kLogName);

    if (c.json) {
      Json& document = report.document;
      document = console::json_document(program.name, program.version);
      document["request"]["given"] = c.given;
      document["request"]["given"]["prototype"] = prototype_name(prototype);
      if (order) document["request"]["given"]["order"] = *order;
      document["request"]["normalised"] = c.normalised;
      // This reference must not be used once checks is added below: ordered_json keeps its members
      // in a vector, and a new key in the document may move them.
      Json& result = document["result"];
      result["prototype"] = prototype_name(prototype);
      result["order"] = outcome->order;
      // True when the design chose the order itself, false when --order fixed it.
      result["order_is_minimum"] = !order.has_value();
      Json sections = Json::array();
      for (const iir::Biquad& q : outcome->design.sections)
        sections.push_back({q.b[0], q.b[1], q.b[2], q.a[0], q.a[1], q.a[2]});
      result["sections"] = sections;
      result["sections_layout"] = outcome->design.gain_spread
                                      ? "b0 b1 b2 a0 a1 a2, the gain spread over every numerator"
                                      : "b0 b1 b2 a0 a1 a2, the gain folded into the first numerator";
      iir::add_zeros_poles_gain(result, outcome->design.zeros, outcome->design.poles, outcome->design.gain);
      document["checks"]["sections"] = check_json(outcome->check);
    }
    return report;
  };
  return console::run_design_command(program, argc, argv, out, err, command);
}

}  // namespace iirdesign
