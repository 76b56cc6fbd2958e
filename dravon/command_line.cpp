/*
 * Runs one filter design from command-line options by answering the interactive dialogue in the
 * user's place. Options are gathered as text in Typed, and understand turns them into a Design,
 * refusing bad values with UsageError. run_command_line hands three callbacks to
 * console::run_design_command; they share the Typed, the Design and a prepared design by
 * reference, so they must run in the order read, check, write. check makes the design and stops a
 * refused or failed one before write stages a file. write then feeds the texts from answers to the
 * dialogue and builds the report from what on_design copied out.
 */
#include "dravon/command_line.hpp"

#include <cmath>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "command_line/command_options.hpp"
#include "command_line/design_runner.hpp"
#include "command_line/scripted_dialogue.hpp"
#include "dravon/design_check.hpp"
#include "dravon/dialogue.hpp"
#include "dravon/exchange_design.hpp"
#include "dravon/fir2.hpp"
#include "dravon/length_search.hpp"

namespace dravon {
namespace {

using console::UsageError;
using Json = nlohmann::ordered_json;

// Option values stay text here, empty when not given, so that understand can tell a missing
// --length from a number and quote a band as typed in its errors.
struct Typed : console::DesignOutputs {
  std::string length, fs;
  std::vector<std::string> bands;
};

// The design is made from input; given and normalised only feed the JSON request. With --length
// auto, understand leaves the length and weights of input unset, and command.check replaces input
// with the one smallest_length returns.
struct Design {
  DesignInput input;
  bool automatic = false;
  std::vector<BandTarget> targets;  // with --length auto
  std::optional<double> fs;
  Json given = Json::object();
  Json normalised = Json::object();
};

// The band an error is about, before its message: "band 2 (0.25,0.5,0): ...".
[[noreturn]] void about_band(UsageError error, std::size_t b, const std::string& text) {
  error.message = "band " + std::to_string(b + 1) + " (" + text + "): " + error.message;
  throw error;
}

// A band edge in the units given, normalised to the sampling frequency.
float edge(const Design& d, const std::string& option, const std::string& text, Json& given) {
  if (!d.fs) {
    const float f = console::single_value(option, text);
    given.push_back(console::full(f));
    return f;
  }
  const double hz = console::double_value(option, text);
  // The request keeps the frequency as typed while the design gets the fraction: 1000 with --fs
  // 8000 records 1000 and returns 0.125.
  given.push_back(hz);
  return static_cast<float>(hz / *d.fs);
}

// "ripple=0.1" or "attenuation=60".
BandTarget target(const std::string& option, const std::string& text, float amplitude) {
  const auto equals = text.find('=');
  if (equals == std::string::npos) {
    throw UsageError{option,
                     "with --length auto each band takes a target, ripple=R or attenuation=A (dB), "
                     "in place of its weight"};
  }
  const std::string name = text.substr(0, equals);
  BandTarget t;
  if (name == "ripple") {
    t.kind = TargetKind::Ripple;
  } else if (name == "attenuation") {
    t.kind = TargetKind::Attenuation;
  } else {
    throw UsageError{option, "\"" + name + "\" is no target: it takes ripple=R or attenuation=A (dB)"};
  }
  t.db = console::single_value(option, text.substr(equals + 1));
  // The negated test also refuses a NaN, which t.db <= 0 would let through.
  if (!(t.db > 0)) throw UsageError{option, "takes a target above 0 dB"};
  // Ripple is measured as 20 log10((A + D) / A), which has no value at amplitude 0; there the
  // deviation itself gives the attenuation.
  if (t.kind == TargetKind::Ripple && amplitude == 0.0f) {
    throw UsageError{option, "a band of amplitude 0 takes attenuation=A, not a ripple"};
  }
  if (t.kind == TargetKind::Attenuation && amplitude != 0.0f) {
    throw UsageError{option, "a band of amplitude above 0 takes ripple=R, not an attenuation"};
  }
  return t;
}

// The order matters: --length decides whether a band's fourth field is a weight or a target, and
// --fs decides how edge reads the edges, so both are settled before the bands.
Design understand(const Typed& t) {
  Design d;
  if (t.length.empty()) throw UsageError{"--length", "is needed: N (3 to 128) or auto"};
  d.automatic = t.length == "auto";
  if (!d.automatic) {
    d.input.length = console::integer_value("--length", t.length);
    if (d.input.length < kMinCoefficients || d.input.length > kMaxCoefficients) {
      throw UsageError{"--length", "takes 3 to 128 coefficients, or auto"};
    }
    d.given["length"] = d.input.length;
  } else {
    d.given["length"] = "auto";
  }
  if (!t.fs.empty()) {
    const double fs = console::double_value("--fs", t.fs);
    if (!(fs > 0)) throw UsageError{"--fs", "takes a sampling frequency above 0 Hz"};
    d.fs = fs;
    d.given["fs"] = fs;
  }
  d.given["unit"] = d.fs ? "hz" : "normalised";
  // The count is checked before the loop because b indexes the per-band arrays of d.input from
  // there on.
  if (t.bands.size() < 2 || t.bands.size() > static_cast<std::size_t>(kMaxBands)) {
    throw UsageError{"--band", "is given 2 to 5 times, once per band in order (" +
                                   std::to_string(t.bands.size()) + " given)"};
  }
  d.input.bands = static_cast<int32_t>(t.bands.size());
  Json given_bands = Json::array();
  Json normal_bands = Json::array();
  for (std::size_t b = 0; b < t.bands.size(); ++b) {
    try {
      const std::string option = "--band";
      const auto parts = console::split_list(t.bands[b]);
      if (parts.size() < 3 || parts.size() > 4) {
        throw UsageError{option, d.automatic
                                     ? "takes LO,HI,AMPLITUDE,ripple=R or LO,HI,AMPLITUDE,attenuation=A"
                                     : "takes LO,HI,AMPLITUDE or LO,HI,AMPLITUDE,WEIGHT"};
      }
      Json given = Json::object();
      Json given_edges = Json::array();
      // Band b keeps its start at 2b and its stop at 2b + 1, so the second band fills edges[2] and
      // edges[3]. The start is read first because edge also appends to given_edges.
      d.input.edges[2 * b] = edge(d, option, parts[0], given_edges);
      d.input.edges[2 * b + 1] = edge(d, option, parts[1], given_edges);
      given["edges"] = given_edges;
      const float amplitude = console::single_value(option, parts[2]);
      d.input.amplitudes[b] = amplitude;
      given["amplitude"] = console::full(amplitude);
      Json normal = Json::object();
      normal["edges"] = {console::full(d.input.edges[2 * b]), console::full(d.input.edges[2 * b + 1])};
      normal["amplitude"] = console::full(amplitude);
      if (d.automatic) {
        if (parts.size() < 4) {
          throw UsageError{option, "with --length auto takes a target, ripple=R or attenuation=A (dB)"};
        }
        // Targets are pushed once per band, so d.targets has the same order and count as the bands
        // in d.input.
        d.targets.push_back(target(option, parts[3], amplitude));
        given[d.targets.back().kind == TargetKind::Ripple ? "ripple" : "attenuation"] = d.targets.back().db;
      } else {
        // Caught here so that the user is told about --length auto; single_value would otherwise
        // be handed "ripple=0.1" as a weight.
        if (parts.size() == 4 && parts[3].find('=') != std::string::npos) {
          throw UsageError{
              option, "a target (" + parts[3] + ") needs --length auto; with a length it takes a weight"};
        }
        const float weight = parts.size() == 4 ? console::single_value(option, parts[3]) : 1.0f;
        if (!(weight > 0.0f)) throw UsageError{option, "takes a weight above 0"};
        d.input.weights[b] = weight;
        given["weight"] = console::full(weight);
        normal["weight"] = console::full(weight);
      }
      given_bands.push_back(given);
      normal_bands.push_back(normal);
    } catch (const UsageError& e) {
      // The helpers that throw inside the loop do not know which band they are reading, so the
      // band is added here. The checks after the loop lie outside this try and build the same
      // prefix themselves.
      about_band(e, b, t.bands[b]);
    }
  }
  // The dialogue's edge rules: every edge from 0 to 0.5, no band reversed,
  // each band above the one before.
  for (int32_t b = 0; b < d.input.bands; ++b) {
    const float lo = d.input.edges[static_cast<std::size_t>(2 * b)];
    const float hi = d.input.edges[static_cast<std::size_t>(2 * b + 1)];
    const std::string option = "--band";
    const std::string half = d.fs ? "0 to FS/2" : "0 to 0.5";
    const std::string which =
        "band " + std::to_string(b + 1) + " (" + t.bands[static_cast<std::size_t>(b)] + "): ";
    // The edges are already normalised here, so with --fs 8000 an edge of 4000 becomes 0.5 and
    // passes. A NaN fails the comparisons and is refused.
    if (!(lo >= 0.0f && lo <= 0.5f && hi >= 0.0f && hi <= 0.5f)) {
      throw UsageError{option, which + "takes edges from " + half};
    }
    if (!(lo <= hi)) throw UsageError{option, which + "takes LO at most HI"};
    // The comparison is strict: bands 0 to 0.2 and 0.2 to 0.5 are refused because they share an
    // edge. A band whose own LO equals its HI passes the test above.
    if (b > 0 && !(lo > d.input.edges[static_cast<std::size_t>(2 * b - 1)])) {
      throw UsageError{option, which + "starts above the stop of the band before it"};
    }
  }
  d.given["bands"] = given_bands;
  d.normalised["bands"] = normal_bands;
  return d;
}

// Builds the replies in the order the dialogue asks for them, one text per question. A question
// added, dropped or moved in the dialogue needs the same change here, or later replies land on the
// wrong prompts. With --length auto, d.input must already hold the length and weights found by
// command.check.
std::vector<std::string> answers(const Design& d, const Typed& t) {
  std::vector<std::string> a{""};
  a.push_back(t.plots ? "3" : "4");
  if (t.plots) a.push_back("3");  // both magnitude plots
  a.push_back(t.log ? "1" : "0");
  a.push_back("1");
  a.push_back(std::to_string(d.input.length));
  a.push_back(std::to_string(d.input.bands));
  const auto nb = static_cast<std::size_t>(d.input.bands);
  // Edges go start, stop, band by band, then all the amplitudes, then all the weights, as
  // ask_bands_and_design reads them. Two bands give 4 + 2 + 2 texts. The prepared design is reused
  // only if the values read back equal its input exactly.
  for (std::size_t i = 0; i < 2 * nb; ++i) a.push_back(console::answer_text(d.input.edges[i]));
  for (std::size_t b = 0; b < nb; ++b) a.push_back(console::answer_text(d.input.amplitudes[b]));
  for (std::size_t b = 0; b < nb; ++b) a.push_back(console::answer_text(d.input.weights[b]));
  a.push_back("0");
  return a;
}

// A deviation of 0.01 around amplitude 1 gives a ripple of 20 log10(1.01), about 0.086 dB; a
// deviation of 0.001 around amplitude 0 gives an attenuation of 60 dB. For amplitude 0 and
// deviation 0 the attenuation would be infinite, so the key is left out.
Json band_checks(const DesignInput& input, const DesignCheck& check) {
  Json bands = Json::array();
  for (int32_t b = 0; b < input.bands; ++b) {
    const auto at = static_cast<std::size_t>(b);
    const double dev = check.deviation[at];
    const double amplitude = std::fabs(static_cast<double>(input.amplitudes[at]));
    Json band = Json::object();
    band["band"] = b + 1;
    band["deviation"] = dev;
    band["level"] = check.level[at];
    if (amplitude != 0.0) {
      band["ripple_db"] = 20.0 * std::log10((amplitude + dev) / amplitude);
    } else if (dev > 0.0) {
      band["attenuation_db"] = -20.0 * std::log10(dev);
    }
    bands.push_back(band);
  }
  return bands;
}

// The warnings of a design, as the command line tells them.
std::vector<std::string> design_warnings(const std::vector<std::string>& sentences) {
  std::vector<std::string> warnings;
  for (const std::string& w : sentences) warnings.push_back("Warning: " + w);
  return warnings;
}

// The --json document of a design.
Json design_document(const console::ProgramInfo& program, const Design& d, const DesignResult& result,
                     std::span<const float> coefficients, const DesignCheck& check) {
  Json document = console::json_document(program.name, program.version);
  Json& request = document["request"];
  request["given"] = d.given;
  request["normalised"] = d.normalised;
  if (d.automatic) {
    Json weights = Json::array();
    for (int32_t b = 0; b < d.input.bands; ++b)
      weights.push_back(console::full(d.input.weights[static_cast<std::size_t>(b)]));
    request["weights_from_targets"] = weights;
  }
  // request must not be used past this point: ordered_json keeps its members in a vector, so
  // adding a key can move the others. For the same reason res is finished with before "checks" is
  // added.
  Json& res = document["result"];
  res["length"] = d.input.length;
  if (d.automatic) res["length_rule"] = "the smallest that meets every band's target";
  // The deviation measured in each band, beside the level the exchange
  // reports (its delta, divided by each band's weight).
  Json deviations = Json::array();
  for (int32_t b = 0; b < d.input.bands; ++b)
    deviations.push_back(check.deviation[static_cast<std::size_t>(b)]);
  res["deviation"] = deviations;
  res["exchange_level"] = result.deviation;
  // A stopped exchange reports false here even when its deviations are close enough to the level
  // for the design to stand.
  res["converged"] = result.status == DesignStatus::kConverged && !check.exchange_failed;
  res["iterations"] = result.passes;
  Json values = Json::array();
  for (const float v : coefficients) values.push_back(console::full(v));
  res["coefficients"] = values;
  document["checks"]["bands"] = band_checks(d.input, check);
  return document;
}

}  // namespace

int32_t run_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                         const console::ProgramInfo& program) {
  Typed t;
  Design d;
  std::string length_line;
  std::optional<PreparedDesign> prepared;  // handed to the dialogue, which would make it again
  console::DesignCommand command;
  command.read = [&](int n, const char* const* args) {
    console::OptionParser parser{std::string(program.name)};
    parser.add("--length", t.length);
    parser.add("--band", t.bands).allow_extra_args(false).take_all();
    parser.add("--fs", t.fs);
    console::parse_design_options(parser, t, n, args);
    d = understand(t);
    // The lambda's deduced return type drops the reference, so this returns a copy of the output
    // options as parsed.
    return static_cast<const console::DesignOutputs&>(t);
  };
  command.check = [&](std::ostream& o, std::ostream& e) -> std::optional<int32_t> {
    if (d.automatic) {
      const auto sized = smallest_length(d.input, d.targets);
      if (!sized) throw console::NoDesign{"No design: no length from 3 to 128 meets every band's target"};
      // Takes over the length and weights that were found, so that answers, the report and the
      // prepared design describe the same input.
      d.input = sized->input;
      prepared = PreparedDesign{sized->input, sized->result, sized->check};
      length_line =
          "Length: " + std::to_string(d.input.length) + " (the smallest that meets every band's target)";
      return std::nullopt;
    }
    // The design is pure: made once here, a refusal (a layout the length
    // cannot take, values that overflow) is told before any file is
    // written, where the dialogue would ask again.
    const ExchangeDesign first = design_exchange(d.input);
    if (!first.refusal.empty()) throw console::NoDesign{"No design: " + first.refusal};
    // An exchange that stopped short of its level is no design either: the
    // report tells what it measured, and no file is written.
    if (first.check.exchange_failed) {
      console::DesignEnd end;
      // Only an exchange whose deviation stopped growing gets this record; the pass limit is told
      // by a warning within check_records.
      if (first.result.status == DesignStatus::kDeviationNotGrown)
        end.notices.push_back(failure_report_record(first.result.passes));
      for (const std::string& record : check_records(d.input, first.check)) end.notices.push_back(record);
      end.notices.push_back(exchange_failure_record(d.input, first.check));
      end.warnings = design_warnings(first.warnings);
      const int32_t status = console::finish_design(
          o, e, t.json, false, std::move(end),
          t.json ? design_document(program, d, first.result, first.coefficients, first.check) : Json());
      e << program.name << ": No design: the exchange did not converge at this length\n";
      // The report is still given for a failed exchange, in JSON too if asked. A report that could
      // not be written outranks the failed design in the exit status.
      return status == console::kStatusNotWritten ? status : console::kStatusStopped;
    }
    prepared = PreparedDesign{d.input, first.result, first.check};
    return std::nullopt;
  };
  command.write = [&](console::StagedOutputs& staged, std::ostream& e) -> console::DesignStep {
    RunSettings settings;
    // The prepared design is moved out, so this callback serves a single run.
    settings.prepared = std::move(prepared);
    const console::DesignFile file =
        console::stage_design_file(staged, t.output, ".dat", settings.coefficient_file);
    // The dialogue writes to file.written, while the closing list names file.shown; the two must
    // not be swapped.
    settings.coefficient_file = file.written;
    std::vector<float> coefficients;
    DesignCheck check;
    DesignResult result;
    // The coefficients are copied out because the report is built after the dialogue has returned.
    // Filled coefficients also serve below as the sign that a design was finished.
    settings.on_design = [&](const FinishedDesign& f) {
      coefficients.assign(f.coefficients.begin(), f.coefficients.end());
      check = f.check;
      result = f.result;
    };
    const console::ScriptedRun run = console::run_scripted(
        [&](console::Console& c) {
          dravon::run(
              c, [](const std::string&) {}, settings);
        },
        answers(d, t));
    // The dialogue asks again after a refused value, which uses up replies meant for later
    // questions; running out therefore means that the script and the dialogue disagreed.
    if (run.answers_ran_out || coefficients.empty()) return console::report_no_design(e, program.name, run);

    console::DesignReport report;
    console::DesignEnd& end = report.end;
    if (!length_line.empty()) end.lines.push_back(length_line);
    end.notices = run.notices;
    end.warnings = design_warnings(exchange_warnings(d.input, result, check));
    // The record is empty unless check.exchange_failed is set, so no blank notice is added.
    if (const std::string miss = exchange_failure_record(d.input, check); !miss.empty())
      end.notices.push_back(miss);
    console::list_design_files(end, file.shown, t, "dravon.LOG");
    if (t.json) report.document = design_document(program, d, result, coefficients, check);
    return report;
  };
  return console::run_design_command(program, argc, argv, out, err, command);
}

}  // namespace dravon
