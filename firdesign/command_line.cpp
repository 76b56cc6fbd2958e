/*
 * Turns firdesign's command line into a Request, has the filter designed, and writes the .dat file
 * with the log, plots and JSON document asked for. run_command_line supplies three callbacks to
 * run_design_command, which share the options, the request and the design by reference. Reading
 * fills the options and the request, checking fills the design from the request, and writing uses
 * all three, so they have to run in that order. Faults in the options are thrown as UsageError
 * while reading; a design that fails is thrown as NoDesign while checking.
 */
#include "firdesign/command_line.hpp"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "command_line/command_options.hpp"
#include "command_line/design_runner.hpp"
#include "console/console.hpp"
#include "files/whole_file.hpp"
#include "firdesign/design.hpp"
#include "firdesign/plot_data.hpp"
#include "firdesign/program_info.hpp"
#include "firdesign/report.hpp"

namespace firdesign {
namespace {

using console::UsageError;
using Json = nlohmann::ordered_json;

// The values stay text until request_of converts them, and an empty string stands for an option
// not given. That is how an explicit choice is told from a default.
struct Options : console::DesignOutputs {
  std::string length, symmetry, kind, method, window, alpha, attenuation, phase, fs;
  std::vector<std::string> bands;
  bool halfband = false;
};

// "LO,HI,A[,W]", "LO,HI,A1:A2[,W]"; with `targets`, "LO,HI,A,ripple=R" or
// "LO,HI,A,attenuation=A" in place of the weight.
dsp::FirBand band_of(const std::string& text, bool targets) {
  const std::string option = "--band";
  const std::vector<std::string> parts = console::split_list(text);
  // "0,0.1,1" has three parts and leaves the weight at its default; "0,0.1,1,5" has four, the last
  // a weight or a target.
  if (parts.size() < 3 || parts.size() > 4)
    throw UsageError{option, "\"" + text + "\" takes LO,HI,A or LO,HI,A,W (A1:A2 for a sloped band)"};
  dsp::FirBand b;
  b.lo = console::double_value(option, parts[0]);
  b.hi = console::double_value(option, parts[1]);
  // A single amplitude makes a flat band, both ends equal; "1:0.5" makes a slope from 1 at LO to
  // 0.5 at HI.
  const auto colon = parts[2].find(':');
  if (colon == std::string::npos) {
    b.amp_lo = b.amp_hi = console::double_value(option, parts[2]);
  } else {
    b.amp_lo = console::double_value(option, parts[2].substr(0, colon));
    b.amp_hi = console::double_value(option, parts[2].substr(colon + 1));
  }
  if (parts.size() == 4) {
    const std::string& w = parts[3];
    // The "=" alone tells a target from a weight. Targets belong to an automatic length and
    // weights to a fixed one, so each is refused in the other's place.
    const auto eq = w.find('=');
    if (eq != std::string::npos) {
      if (!targets) throw UsageError{option, "a target (" + w + ") needs --length auto"};
      const std::string name = w.substr(0, eq);
      b.target_db = console::double_value(option, w.substr(eq + 1));
      if (name == "ripple") {
        b.target = dsp::FirBand::Target::Ripple;
        // Either end at 0 rules out a ripple, and either end off 0 rules out an attenuation below.
        // A slope from 0 to 1 can therefore take neither target.
        if (b.amp_lo == 0.0 || b.amp_hi == 0.0)
          throw UsageError{option, "a band of amplitude 0 takes attenuation=A, not a ripple"};
      } else if (name == "attenuation") {
        b.target = dsp::FirBand::Target::Attenuation;
        if (b.amp_lo != 0.0 || b.amp_hi != 0.0)
          throw UsageError{option, "a band of amplitude above 0 takes ripple=R, not an attenuation"};
      } else {
        throw UsageError{option, "\"" + name + "\" is no target: it takes ripple=R or attenuation=A (dB)"};
      }
      // Written as a negated range so that a NaN, for which each comparison is false, would be
      // refused as well.
      if (!(b.target_db > 0.0 && b.target_db <= 400.0))
        throw UsageError{option, "a target takes above 0 to 400 dB"};
    } else {
      if (targets)
        throw UsageError{option, "with --length auto each band takes ripple=R or attenuation=A (dB)"};
      b.weight = console::double_value(option, w);
      if (!(b.weight > 0.0)) throw UsageError{option, "a weight takes above 0"};
    }
  } else if (targets) {
    throw UsageError{option, "with --length auto each band takes ripple=R or attenuation=A (dB)"};
  }
  return b;
}

// The order of the steps matters: the window may set the method and is tested by --alpha and
// --attenuation, the kind may set the symmetry tested by --phase, and the band checks need FS. The
// halfband step comes last because it rewrites bands already checked.
Request request_of(const Options& o) {
  Request r;
  if (o.length.empty()) throw UsageError{"--length", "is needed (3 to 131072, or auto)"};
  // With "auto" r.length is left without a value, which document_of later reports as "auto", and
  // each band must then name a target.
  const bool automatic = o.length == "auto";
  if (!automatic) {
    const int32_t n = console::integer_value("--length", o.length);
    if (n < kMinLength) throw UsageError{"--length", "takes 3 to 131072, or auto"};
    r.length = n;  // above the limit: refused with its reason (status 1)
  }
  if (!o.fs.empty()) {
    r.spec.fs = console::double_value("--fs", o.fs);
    if (!(r.spec.fs > 0.0)) throw UsageError{"--fs", "takes a sampling frequency above 0"};
  }
  // The position in method_names() is cast straight to Method, so that list must keep the order of
  // the enumerators. The same holds for window_names() and WindowType below.
  if (!o.method.empty())
    r.method = static_cast<Method>(console::choice_value("--method", o.method, method_names()));
  if (!o.window.empty()) {
    r.window = static_cast<WindowType>(console::choice_value("--window", o.window, window_names()));
    // --window alone implies the window method; it is refused when another method was named
    // explicitly.
    if (r.method != Method::Window && !o.method.empty())
      throw UsageError{"--window", "goes with --method window"};
    r.method = Method::Window;
  }
  if (!o.alpha.empty()) {
    if (r.window != WindowType::GeneralHamming)
      throw UsageError{"--alpha", "goes with --window general-hamming"};
    r.alpha = console::double_value("--alpha", o.alpha);
    if (!(r.alpha >= 0.0 && r.alpha <= 1.0)) throw UsageError{"--alpha", "takes 0 to 1"};
  }
  if (!o.attenuation.empty()) {
    if (r.window != WindowType::Kaiser && r.window != WindowType::Chebyshev)
      throw UsageError{"--attenuation", "goes with --window kaiser or chebyshev"};
    const double a = console::double_value("--attenuation", o.attenuation);
    if (!(a > 0.0 && a <= 400.0)) throw UsageError{"--attenuation", "takes above 0 to 400 dB"};
    r.window_attenuation = a;
  }
  if (!o.symmetry.empty())
    r.symmetry = console::choice_value("--symmetry", o.symmetry, {"even", "odd"}) == 0 ? Symmetry::Even
                                                                                       : Symmetry::Odd;
  if (!o.kind.empty()) {
    r.kind = console::choice_value("--kind", o.kind, {"hilbert", "differentiator"}) == 0
                 ? Kind::Hilbert
                 : Kind::Differentiator;
    // An explicit "even" contradicts the kind and is refused; with no --symmetry the kind sets odd
    // by itself, whatever the default.
    if (!o.symmetry.empty() && r.symmetry == Symmetry::Even)
      throw UsageError{"--symmetry", "a " + o.kind + " has odd symmetry"};
    r.symmetry = Symmetry::Odd;
  }
  if (!o.phase.empty()) {
    // Called for its check alone: "minimum" is the one choice, so the returned position is not
    // needed.
    console::choice_value("--phase", o.phase, {"minimum"});
    r.minimum_phase = true;
    if (r.kind != Kind::Plain || r.symmetry == Symmetry::Odd)
      throw UsageError{"--phase", "minimum takes a plain filter of even symmetry"};
  }
  if (o.bands.empty() || o.bands.size() > static_cast<size_t>(kMaxBands))
    throw UsageError{"--band", "takes 1 to 16 bands"};
  for (const std::string& text : o.bands) r.spec.bands.push_back(band_of(text, automatic));
  const double half = 0.5 * r.spec.fs;
  for (size_t i = 0; i < r.spec.bands.size(); ++i) {
    const dsp::FirBand& b = r.spec.bands[i];
    // LO must lie strictly below HI, so a band of a single frequency is refused. With FS = 48000
    // the last permitted HI is 24000, itself included.
    if (!(b.lo >= 0.0 && b.lo < b.hi && b.hi <= half))
      throw UsageError{"--band", "band " + std::to_string(i + 1) + " takes 0 <= LO < HI <= FS/2"};
    // Neighbouring bands need a gap: 0 to 0.1 followed by 0.1 to 0.5 is refused, as the second
    // starts on the first one's stop. This also forces the bands into rising order.
    if (i > 0 && !(b.lo > r.spec.bands[i - 1].hi))
      throw UsageError{"--band",
                       "band " + std::to_string(i + 1) + " starts at or below the stop of the band before"};
  }
  if (o.halfband) {
    r.halfband = true;
    if (r.kind != Kind::Plain || r.symmetry == Symmetry::Odd || r.minimum_phase)
      throw UsageError{"--halfband", "takes a plain lowpass of even symmetry"};
    dsp::FirBand& pass = r.spec.bands.front();
    if (pass.lo != 0.0 || pass.amp_lo != 1.0 || pass.amp_hi != 1.0 || !(pass.hi < 0.25 * r.spec.fs))
      throw UsageError{"--halfband", "takes the passband --band 0,FP,1 with FP below FS/4"};
    // The band edges mirror each other about FS/4: with FS = 48000 and FP = 10000 the stopband
    // starts at 24000 - 10000 = 14000.
    const double stop = half - pass.hi;
    if (r.spec.bands.size() == 1) {
      // A copy, with the passband's target cleared because a ripple has no meaning at amplitude 0.
      // The push_back may move the vector's elements, so the reference pass must not be used after
      // it.
      dsp::FirBand s = pass;
      s.lo = stop, s.hi = half, s.amp_lo = s.amp_hi = 0.0;
      s.target = dsp::FirBand::Target::None;
      r.spec.bands.push_back(s);
    } else {
      const dsp::FirBand& s = r.spec.bands[1];
      // A typed stop edge may differ from FS/2 - FP by rounding, up to 1e-12 of FS (4.8e-8 at FS =
      // 48000). The assignment below then puts it exactly on the mirrored edge; HI has to equal
      // FS/2 exactly.
      if (r.spec.bands.size() != 2 || std::abs(s.lo - stop) > 1e-12 * r.spec.fs || s.hi != half ||
          s.amp_lo != 0.0 || s.amp_hi != 0.0)
        throw UsageError{"--halfband", "takes --band 0,FP,1 and, if given, --band FS/2-FP,FS/2,0"};
      r.spec.bands[1].lo = stop;
    }
    // Overwrites a weight given with W, so that both bands count equally.
    for (dsp::FirBand& b : r.spec.bands) b.weight = 1.0;
  }
  return r;
}

// A target appears under a key of its own kind, and neither key is present for a band without one.
Json band_json(const dsp::FirBand& b) {
  Json j = Json::object();
  j["lo"] = b.lo, j["hi"] = b.hi, j["amplitude_lo"] = b.amp_lo, j["amplitude_hi"] = b.amp_hi;
  j["weight"] = b.weight;
  if (b.target == dsp::FirBand::Target::Ripple) j["ripple_db"] = b.target_db;
  if (b.target == dsp::FirBand::Target::Attenuation) j["attenuation_db"] = b.target_db;
  return j;
}

Json document_of(const Request& r, const Design& d) {
  const console::ProgramInfo program = program_info();
  Json doc = console::json_document(program.name, program.version);
  Json& req = doc["request"];
  // A missing length means it was chosen by the design; the length reached, and the reason for it,
  // then stand in the result.
  if (r.length)
    req["length"] = *r.length;
  else
    req["length"] = "auto";
  req["method"] = method_name(r.method);
  if (r.method == Method::Window) req["window"] = window_name(r.window);
  req["symmetry"] = r.kind != Kind::Plain || r.symmetry == Symmetry::Odd ? "odd" : "even";
  req["kind"] = r.kind == Kind::Hilbert          ? "hilbert"
                : r.kind == Kind::Differentiator ? "differentiator"
                                                 : "plain";
  req["halfband"] = r.halfband;
  req["phase"] = r.minimum_phase ? "minimum" : "linear";
  req["fs"] = r.spec.fs;
  req["bands"] = Json::array();
  for (const dsp::FirBand& b : r.spec.bands) req["bands"].push_back(band_json(b));
  // An ordered_json object keeps its members in a vector, so adding "result" may move "request".
  // The reference req must not be used from here on.
  Json& res = doc["result"];
  res["length"] = d.taps.size();
  if (!r.length) res["length_reason"] = d.length_reason;
  res["taps"] = d.taps;
  res["bands"] = Json::array();
  for (size_t i = 0; i < d.measured.size(); ++i) {
    const BandMeasure& m = d.measured[i];
    Json b = Json::object();
    b["worst_deviation"] = m.worst_deviation;
    // worst_at is a fraction of FS, scaled here to the unit of the band edges: 0.25 at FS = 48000
    // becomes 12000.
    b["worst_at"] = m.worst_at * r.spec.fs;
    b["worst_weighted_error"] = m.worst_weighted;
    // A measure without a value leaves its key out rather than writing a null, so a reader of the
    // document must test for the key; "optimum" below is treated alike.
    if (m.ripple_db) b["ripple_db"] = *m.ripple_db;
    if (m.attenuation_db) b["attenuation_db"] = *m.attenuation_db;
    res["bands"].push_back(b);
  }
  if (d.optimum)
    res["optimum"] = {
        {"lower", d.optimum->lower}, {"upper", d.optimum->upper}, {"gap_db", d.optimum->gap_db()}};
  res["warnings"] = d.warnings;
  res["converged"] = d.converged();
  return doc;
}

}  // namespace

int32_t run_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  const console::ProgramInfo program = program_info();
  Options o;
  Request request;
  Design d;
  console::DesignCommand command;
  // Its files are written whole in place, and its refusals and usage
  // errors are plain lines under --json too.
  command.stages = false;
  command.json_outcome = false;
  command.read = [&](int n, const char* const* args) {
    console::OptionParser parser{"firdesign"};
    parser.add("--length", o.length);
    // Collected in a vector, one entry per band, in the order that request_of checks for rising
    // frequencies.
    parser.add("--band", o.bands).take_all();
    parser.add("--symmetry", o.symmetry);
    parser.add("--kind", o.kind);
    parser.add("--method", o.method);
    parser.add("--window", o.window);
    parser.add("--alpha", o.alpha);
    parser.add("--attenuation", o.attenuation);
    parser.add("--phase", o.phase);
    parser.add("--fs", o.fs);
    parser.flag("--halfband", o.halfband);
    console::parse_design_options(parser, o, n, args);
    request = request_of(o);
    // The lambda's deduced return type drops the reference, so what it returns is a copy of the
    // DesignOutputs part; o itself stays for the write step.
    return static_cast<const console::DesignOutputs&>(o);
  };
  command.check = [&](std::ostream&, std::ostream&) -> std::optional<int32_t> {
    d = design(request);
    // Throwing here ends the run before the write step, so a failed design leaves no files of its
    // own.
    if (!d.failure.empty()) throw console::NoDesign{"no design: " + d.failure};
    return std::nullopt;
  };
  command.write = [&](console::StagedOutputs&, std::ostream&) -> console::DesignStep {
    const bool normalised = o.fs.empty();
    // The ending is appended to the name as given: "lp" becomes "lp.dat", and "lp.dat" would
    // become "lp.dat.dat".
    const std::string dat_name = (o.output.empty() ? std::string("filter") : o.output) + ".dat";
    console::DesignReport report;
    console::DesignEnd& end = report.end;
    end.lines = check_lines(request, d);
    end.warnings = d.warnings;
    console::list_design_files(end, dat_name, o, kLogName);
    std::string error;
    // A file that cannot be written becomes a notice in the report, and the log, plots and JSON
    // are still attempted. substr(1) drops the first character of the record, which therefore must
    // not be empty.
    if (!write_dat(dat_name, request, d, normalised, error))
      end.notices.push_back(console::file_error_record(dat_name, error).substr(1));
    if (o.log) {
      std::string text =
          " FIR Filter Design in double precision:\r\n ======================================\r\n\r\n";
      // Each log line gets a leading blank and a CR LF here, so log_lines should supply bare
      // lines.
      for (const std::string& l : log_lines(request, d, 1)) text += " " + l + "\r\n";
      if (!console::write_whole_file(kLogName, text, error))
        end.notices.push_back(console::file_error_record(kLogName, error).substr(1));
    }
    if (o.plots) {
      // As narvok's and dravon's --plots: the three plot files, no viewer.
      for (std::string& notice : write_plot_files(plot_curves(d.taps)))
        end.notices.push_back(std::move(notice));
    }
    // Built from the request after request_of's changes, so it shows the implied method and
    // symmetry and the completed halfband bands, not the words typed.
    if (o.json) report.document = document_of(request, d);
    return report;
  };
  return console::run_design_command(program, argc, argv, out, err, command);
}

}  // namespace firdesign
