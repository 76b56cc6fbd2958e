/*
 * Turns a command line into one window design by answering the interactive dialogue in the user's
 * place. The options are first taken as text, then checked and converted into a normalised design,
 * which may still lack its length. The length is settled next, by estimate, by search or as typed,
 * and only then is the design written out as the list of answers that the dialogue reads. One text
 * record and one design record are shared by the read, check and write steps, so these must run in
 * that order. What the dialogue produces is caught by a callback and becomes the closing lines
 * and, on request, a JSON document.
 */
#include "narvok/command_line.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "command_line/command_options.hpp"
#include "command_line/design_runner.hpp"
#include "command_line/scripted_dialogue.hpp"
#include "narvok/dialogue.hpp"
#include "narvok/length_choice.hpp"
#include "narvok/wdesig.hpp"
#include "narvok/window_design.hpp"
#include "narvok/window_steps.hpp"
#include "narvok/windows.hpp"

namespace narvok {
namespace {

using console::UsageError;

// The order is fixed: a name's position plus one is cast to the enum and is also the number
// answered in the dialogue, so bandpass, at position 2, is answered as 3.
const std::vector<std::string> kTypeNames = {"lowpass", "highpass", "bandpass", "bandstop"};
// Follows the same rule as the type names: hamming stands at position 2 and is answered as 3. A
// new window must be put where its enum value says.
const std::vector<std::string> kWindowNames = {"rectangular", "triangular", "hamming",  "general-hamming",
                                               "hann",        "kaiser",     "chebyshev"};

// The options as typed; empty when not given.
struct Typed : console::DesignOutputs {
  // An option typed with an empty value cannot be told from one left out, since both leave an
  // empty string here.
  std::string type, window, cutoff, band, alpha, attenuation, ripple, transition, length, fs;
};

// The options understood: frequencies normalised to the sampling
// frequency, values rounded to single precision as the dialogue reads them.
struct Design {
  dsp::BandType type = dsp::BandType::lowpass;
  WindowType window = WindowType::kRectangular;
  std::optional<double> fs;  // Hz, when the frequencies are in Hz
  // Two records of the same request for the JSON report: the values in the user's units, and the
  // fractions of the sampling frequency actually designed with. Keys come out in the order they
  // are set.
  nlohmann::ordered_json given = nlohmann::ordered_json::object();
  nlohmann::ordered_json normalised = nlohmann::ordered_json::object();
  std::vector<float> edges;  // the cutoff, or the two band edges
  // Each stays 0 unless its option was accepted. A transition of 0 matters later: it makes the
  // measurement find the bands itself instead of using the ones asked for.
  float alpha = 0.0f, attenuation = 0.0f, ripple = 0.0f, transition = 0.0f;
  int32_t length = 0;       // the length answered
  std::string length_rule;  // how the length was found, when not given
};

// The reverse of the cast in understand(): enum values start at 1, list positions at 0.
std::size_t index(dsp::BandType type) { return static_cast<std::size_t>(type) - 1; }
std::size_t index(WindowType window) { return static_cast<std::size_t>(window) - 1; }

// A frequency in the units given, normalised: a quotient of the Hz value
// and FS in double, rounded once.
float frequency(const Design& d, const std::string& option, const std::string& text,
                nlohmann::ordered_json& given_list, nlohmann::ordered_json& normal_list) {
  // Without --fs the text is already a fraction of the sampling frequency. This relies on d.fs
  // having been set before any frequency is read.
  if (!d.fs) {
    const float f = console::single_value(option, text);
    given_list.push_back(console::full(f));
    normal_list.push_back(console::full(f));
    return f;
  }
  const double hz = console::double_value(option, text);
  // With --fs 8000, 2000 Hz becomes 0.25. Dividing in double keeps the result to a single
  // rounding; rounding the Hz value to float first would add another.
  const float f = static_cast<float>(hz / *d.fs);
  // The given list keeps the Hz value unrounded, while the normalised list shows the float that is
  // designed with.
  given_list.push_back(hz);
  normal_list.push_back(console::full(f));
  return f;
}

std::string range_text(double low, double high) {
  char text[96];
  // %g drops trailing zeros, so 5 and 75 read "5 to 75".
  std::snprintf(text, sizeof text, "%g to %g", low, high);
  return text;
}

void require(bool given, const char* option, const std::string& why) {
  // The text continues the option's name, so each reason passed in starts with words that follow
  // "is needed".
  if (!given) throw UsageError{option, "is needed " + why};
}
void refuse(bool given, const char* option, const std::string& why) {
  if (given) throw UsageError{option, why};
}

// What a frequency allows, in the units given.
std::string open_half_band(const Design& d) {
  // Limits are quoted in the units the user typed, though the checks themselves are made on the
  // normalised value.
  return d.fs ? "above 0 and below FS/2 = " + console::answer_text(static_cast<float>(*d.fs / 2)) + " Hz"
              : "above 0 and below 0.5";
}

// Checks run from the general to the particular: type, window and sampling frequency first,
// because the frequency conversions and the wording of later messages depend on them. Throws
// UsageError at the first option that does not fit, so a returned Design has sound options, but
// its length is still 0 when it has to be found.
Design understand(const Typed& t) {
  Design d;
  require(!t.type.empty(), "--type", "(lowpass, highpass, bandpass or bandstop)");
  require(!t.window.empty(), "--window",
          "(rectangular, triangular, hamming, general-hamming, hann, kaiser or chebyshev)");
  d.type = static_cast<dsp::BandType>(console::choice_value("--type", t.type, kTypeNames) + 1);
  d.window = static_cast<WindowType>(console::choice_value("--window", t.window, kWindowNames) + 1);
  const std::string type_name = kTypeNames[index(d.type)];
  const std::string window_name = kWindowNames[index(d.window)];
  d.given["type"] = type_name;
  d.given["window"] = window_name;

  if (!t.fs.empty()) {
    const double fs = console::double_value("--fs", t.fs);
    // Written as a negated comparison so that a NaN is refused as well; the range checks below do
    // the same.
    if (!(fs > 0)) throw UsageError{"--fs", "takes a sampling frequency above 0 Hz"};
    d.fs = fs;
    d.given["fs"] = fs;
  }
  d.given["unit"] = d.fs ? "hz" : "normalised";

  // Cutoffs.
  nlohmann::ordered_json given_edges = nlohmann::ordered_json::array();
  // frequency() appends to lists, so a single cutoff also goes through these arrays and is taken
  // out again as element 0.
  nlohmann::ordered_json normal_edges = nlohmann::ordered_json::array();
  if (dsp::is_band(d.type)) {
    // The option of the other kind of filter is refused before the missing one is reported, so a
    // bandpass given --cutoff is told to use --band instead.
    refuse(!t.cutoff.empty(), "--cutoff", "a " + type_name + " filter takes --band F1,F2 instead");
    require(!t.band.empty(), "--band", "for a " + type_name + " filter (--band F1,F2)");
    const auto parts = console::split_list(t.band);
    if (parts.size() != 2) throw UsageError{"--band", "takes two edges, F1,F2"};
    for (const std::string& part : parts) {
      d.edges.push_back(frequency(d, "--band", part, given_edges, normal_edges));
    }
    for (const float f : d.edges) {
      // The test is on the rounded float: 3999.9999 Hz at --fs 8000 is below FS/2 as typed, but
      // rounds to 0.5f and is refused.
      if (!(f > 0.0f && f < 0.5f)) throw UsageError{"--band", "takes edges " + open_half_band(d)};
    }
    // Two edges that differ as typed but round to the same float are refused here too, as the band
    // would have no width.
    if (!(d.edges[1] > d.edges[0])) throw UsageError{"--band", "takes F1 below F2"};
    d.given["band"] = given_edges;
    d.normalised["band"] = normal_edges;
  } else {
    refuse(!t.band.empty(), "--band", "a " + type_name + " filter takes --cutoff F instead");
    require(!t.cutoff.empty(), "--cutoff", "for a " + type_name + " filter (--cutoff F)");
    d.edges.push_back(frequency(d, "--cutoff", t.cutoff, given_edges, normal_edges));
    if (!(d.edges[0] > 0.0f && d.edges[0] < 0.5f)) throw UsageError{"--cutoff", "takes " + open_half_band(d)};
    d.given["cutoff"] = given_edges[0];
    d.normalised["cutoff"] = normal_edges[0];
  }

  // The window's own values.
  const bool hamming = d.window == WindowType::kGeneralizedHamming;
  const bool kaiser = d.window == WindowType::kKaiser;
  const bool chebyshev = d.window == WindowType::kChebyshev;
  // Options that belong to another window are errors rather than ignored, so no typed value is
  // silently without effect.
  refuse(!hamming && !t.alpha.empty(), "--alpha", "only the general-hamming window takes it");
  refuse(!kaiser && !t.attenuation.empty(), "--attenuation", "only the kaiser window takes it");
  refuse(!chebyshev && !t.ripple.empty(), "--ripple", "only the chebyshev window takes it");
  refuse(!kaiser && !chebyshev && !t.transition.empty(), "--transition",
         "only the kaiser and chebyshev windows take it");
  if (hamming) {
    require(!t.alpha.empty(), "--alpha", "for the general-hamming window (0 to 1)");
    d.alpha = console::single_value("--alpha", t.alpha);
    if (!(d.alpha >= 0.0f && d.alpha <= 1.0f)) throw UsageError{"--alpha", "takes 0 to 1"};
    d.given["alpha"] = console::full(d.alpha);
  }
  if (kaiser) {
    require(!t.attenuation.empty(), "--attenuation", "for the kaiser window (5 to 75 dB)");
    d.attenuation = console::single_value("--attenuation", t.attenuation);
    if (!(d.attenuation >= 5.0f && d.attenuation <= 75.0f))
      throw UsageError{"--attenuation", "takes " + range_text(5, 75) + " dB"};
    d.given["attenuation"] = console::full(d.attenuation);
  }
  if (chebyshev) {
    require(!t.ripple.empty(), "--ripple", "for the chebyshev window (5 to 75 dB)");
    require(!t.transition.empty(), "--transition", "for the chebyshev window");
    d.ripple = console::single_value("--ripple", t.ripple);
    if (!(d.ripple >= 5.0f && d.ripple <= 75.0f))
      throw UsageError{"--ripple", "takes " + range_text(5, 75) + " dB"};
    d.given["ripple"] = console::full(d.ripple);
  }
  if (!t.transition.empty()) {
    // With a Kaiser length given as a number, the width would have nothing to estimate, so the
    // pair is refused. The Chebyshev window takes both, since its width shapes the window itself.
    refuse(kaiser && !t.length.empty() && t.length != "auto", "--transition",
           "the kaiser window takes it only for its length estimate, without --length or with --length auto");
    nlohmann::ordered_json given_width = nlohmann::ordered_json::array();
    nlohmann::ordered_json normal_width = nlohmann::ordered_json::array();
    d.transition = frequency(d, "--transition", t.transition, given_width, normal_width);
    if (!(d.transition > 0.0f && d.transition < 0.5f))
      throw UsageError{"--transition", "takes a width " + open_half_band(d)};
    d.given["transition"] = given_width[0];
    d.normalised["transition"] = normal_width[0];
  }

  // The length: the dialogue's limits, before the odd-length rule.
  const int32_t shortest = dsp::is_band(d.type) ? 4 : 3;
  // Where the length must be odd, an even one is raised by one. Stopping one short of kMaxLength
  // keeps the raised length within the limit.
  const int32_t longest = needs_odd_length(d.type) ? kMaxLength - 1 : kMaxLength;
  // An empty --length and "auto" mean the same: d.length stays 0 and choose_length() has to fill
  // it in.
  if (!t.length.empty() && t.length != "auto") {
    d.length = console::integer_value("--length", t.length);
    if (d.length < shortest || d.length > longest) {
      throw UsageError{"--length", "takes " + std::to_string(shortest) + " to " + std::to_string(longest) +
                                       " for a " + type_name + " filter"};
    }
    d.given["length"] = d.length;
  } else {
    // Of the windows, Kaiser and Chebyshev alone have a figure to reach from which a length can be
    // found. Chebyshev's width was already required above, so the check on --transition concerns
    // Kaiser only.
    require(kaiser || chebyshev, "--length",
            "for the " + window_name + " window (only kaiser and chebyshev find their own, --length auto)");
    require(!kaiser || !t.transition.empty(), "--transition",
            "for the kaiser window's length estimate when no --length is given");
  }
  return d;
}

// The request the dialogue is answered, at length n.
WindowRequest window_request(const Design& d, int32_t n) {
  // n is a parameter rather than d.length because the Kaiser search builds requests for lengths it
  // has not yet settled on.
  WindowRequest r;
  r.type = d.type;
  r.window = d.window;
  r.length = n;
  if (dsp::is_band(d.type)) {
    r.cutoffs.fl = d.edges[0];
    r.cutoffs.fh = d.edges[1];
  } else {
    r.cutoffs.fc = d.edges[0];
  }
  r.values.alpha = d.alpha;
  r.values.attenuation = d.attenuation;
  r.values.chebyshev.df = d.transition;
  r.values.chebyshev.ripple_db = d.ripple;
  return r;
}

// Whether every stopband asked (DF/2 from the cutoffs) reaches the
// attenuation.
bool stopbands_reach(const AchievedResponse& achieved, double attenuation) {
  // A stopband that the transition width leaves empty is not in the list and so cannot fail: a
  // lowpass at 0.4 with a width of 0.3 would start its stopband at 0.55, beyond 0.5. With no
  // stopband left, the answer is true.
  for (const AchievedBand& band : achieved.bands)
    if (!band.passband && !(band.db >= attenuation)) return false;
  return true;
}

// The refusals of a design whose options are each sound: the dialogue's
// limits that depend on several of them. Returns the reason.
std::optional<std::string> choose_length(Design& d, bool length_given) {
  // Fills in d.length and d.length_rule when the length was left open, and otherwise only tests
  // whether a Chebyshev width suits the length given. Windows other than these two pass straight
  // through.
  const int32_t shortest = dsp::is_band(d.type) ? 4 : 3;
  const int32_t longest = needs_odd_length(d.type) ? kMaxLength - 1 : kMaxLength;
  if (!length_given && d.window == WindowType::kKaiser) {
    const int32_t n = kaiser_length_estimate(d.attenuation, d.transition);
    // Refused before the search begins, because the search only goes upward from the estimate.
    if (n > longest) {
      return "No design: the Kaiser estimate for " + console::answer_text(d.attenuation) +
             " dB across the width " + console::answer_text(d.transition) + " is " + std::to_string(n) +
             " coefficients, more than " + std::to_string(longest);
    }
    // Kaiser's estimate may fall short of the attenuation at the edges
    // asked (by a dB or two): the length grows from it until every
    // stopband reaches it, measured as the design reports it.
    const int32_t step = needs_odd_length(d.type) ? 2 : 1;
    // Each step starts from the length the last trial really ended with. If 30 was designed as 31,
    // adding 2 gives 33; stepping from 30 would give 32, which would be raised to 33 anyway, and a
    // step of 1 would repeat lengths. The search ends at the first success or past the longest
    // length.
    for (int32_t length = std::max(n, shortest);; length = final_length(window_request(d, length)) + step) {
      if (length > longest) {
        return "No design: no Kaiser window of " + std::to_string(std::max(n, shortest)) + " to " +
               std::to_string(longest) + " coefficients reaches " + console::answer_text(d.attenuation) +
               " dB over the stopbands " + console::answer_text(d.transition / 2) + " from the cutoffs";
      }
      // Measured over the same transition width that the write step sets, so the length accepted
      // here is judged on the bands the report shows.
      const WindowDesign trial = design_window(window_request(d, length), {d.transition});
      if (stopbands_reach(trial.achieved, d.attenuation)) {
        d.length = length;
        break;
      }
    }
    // Comparing with the starting length tells whether the search had to move, which decides how
    // the rule is worded.
    d.length_rule = d.length == std::max(n, shortest)
                        ? "the Kaiser estimate from the attenuation and the transition width"
                        : "the Kaiser estimate from the attenuation and the transition width, raised until "
                          "every stopband reaches the attenuation";
  }
  // A Kaiser window with its own length needs no further check, and neither do the windows without
  // a width.
  if (d.window != WindowType::kChebyshev) return std::nullopt;
  if (!length_given) {
    const auto n =
        chebyshev_smallest_length(d.ripple, d.transition, shortest, longest, needs_odd_length(d.type));
    if (!n) {
      return "No design: no Chebyshev window of " + std::to_string(shortest) + " to " +
             std::to_string(longest) + " coefficients reaches " + console::answer_text(d.ripple) +
             " dB at the width " + console::answer_text(d.transition);
    }
    d.length = *n;
    d.length_rule = "the smallest whose sidelobes reach the ripple at the transition width";
    return std::nullopt;
  }
  // The width has to suit the window really built: for a type that needs an odd length, 40 is
  // tested as 41, while d.length keeps the number typed.
  const int32_t window_n = needs_odd_length(d.type) && d.length % 2 == 0 ? d.length + 1 : d.length;
  const ChebyshevFit fit = chebyshev_fit(d.length, window_n, d.transition);
  if (fit == ChebyshevFit::TooWide) {
    return "No design: the transition width " + console::answer_text(d.transition) +
           " is too large for the Chebyshev window of " + std::to_string(window_n) +
           " coefficients; the largest is " +
           console::answer_text(chebyshev_largest_width(d.length, window_n));
  }
  if (fit == ChebyshevFit::TooNarrow) {
    return "No design: the transition width " + console::answer_text(d.transition) +
           " is too small for the Chebyshev window of " + std::to_string(window_n) +
           " coefficients; the smallest is " +
           console::answer_text(chebyshev_smallest_width(d.length, window_n));
  }
  return std::nullopt;
}

// The achieved response as JSON: the bands measured (edges, the largest
// deviation, the ripple or attenuation, the edges shown) and each cutoff's
// -6 dB point (null where there is none).
nlohmann::ordered_json achieved_json(const AchievedResponse& achieved) {
  nlohmann::ordered_json bands = nlohmann::ordered_json::array();
  for (const AchievedBand& b : achieved.bands) {
    nlohmann::ordered_json band = nlohmann::ordered_json::object();
    band["band"] = b.passband ? "passband" : "stopband";
    // Two numbers in braces become a JSON array, low edge first.
    band["edges"] = {b.lo, b.hi};
    band["printed_edges"] = {b.printed_lo, b.printed_hi};
    band["deviation"] = b.deviation;
    // The same figure under a name that fits the band: a ripple is better small, an attenuation
    // better large.
    band[b.passband ? "ripple_db" : "attenuation_db"] = b.db;
    bands.push_back(band);
  }
  return bands;
}

nlohmann::ordered_json cutoffs_json(const AchievedResponse& achieved) {
  nlohmann::ordered_json cutoffs = nlohmann::ordered_json::array();
  for (const AchievedCutoff& c : achieved.cutoffs) {
    nlohmann::ordered_json cut = nlohmann::ordered_json::object();
    cut["cutoff"] = c.cutoff;
    // A default-constructed JSON value is null, so the key is present even when no crossing was
    // found.
    cut["minus_6_db"] = c.minus_six_db ? nlohmann::ordered_json(*c.minus_six_db) : nlohmann::ordered_json();
    cutoffs.push_back(cut);
  }
  return cutoffs;
}

// The answers a user would type for this one design, then 0 to end.
std::vector<std::string> answers(const Design& d, const Typed& t) {
  // The order must match the dialogue's questions exactly, as each answer is recognised by its
  // place alone. A lowpass with a rectangular window, 21 coefficients, cutoff 0.25, a log and no
  // plots gives: blank, 4, 1, 1, 1, 21, the cutoff, 0.
  std::vector<std::string> a{""};
  a.push_back(t.plots ? "3" : "4");
  // This answer belongs only to a run with plots; sending it after "4" would shift every later
  // answer by one.
  if (t.plots) a.push_back("3");  // both magnitude plots
  a.push_back(t.log ? "1" : "0");
  a.push_back(std::to_string(static_cast<int32_t>(d.type)));
  a.push_back(std::to_string(static_cast<int32_t>(d.window)));
  // The length before any raising to odd, so choose_length() must have run first; otherwise an
  // open length would be answered as 0.
  a.push_back(std::to_string(d.length));
  for (const float f : d.edges) a.push_back(console::answer_text(f));
  // Ripple goes before width. Kaiser answers its attenuation alone, since its width served only to
  // find the length.
  if (d.window == WindowType::kChebyshev) {
    a.push_back(console::answer_text(d.ripple));
    a.push_back(console::answer_text(d.transition));
  }
  if (d.window == WindowType::kGeneralizedHamming) a.push_back(console::answer_text(d.alpha));
  if (d.window == WindowType::kKaiser) a.push_back(console::answer_text(d.attenuation));
  a.push_back("0");
  return a;
}

}  // namespace

int32_t run_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                         const console::ProgramInfo& program) {
  // Captured by reference in the three steps below, so both must outlive run_design_command(),
  // which they do as locals of this function.
  Typed t;
  Design d;
  console::DesignCommand command;
  command.read = [&](int n, const char* const* args) {
    console::OptionParser parser{std::string(program.name)};
    parser.add("--type", t.type);
    parser.add("--window", t.window);
    parser.add("--cutoff", t.cutoff);
    parser.add("--band", t.band);
    parser.add("--alpha", t.alpha);
    parser.add("--attenuation", t.attenuation);
    parser.add("--ripple", t.ripple);
    parser.add("--transition", t.transition);
    parser.add("--length", t.length);
    parser.add("--fs", t.fs);
    console::parse_design_options(parser, t, n, args);
    d = understand(t);
    // The deduced return type is the base class by value, so the caller gets a copy of the output
    // options alone; the later steps go on reading t itself.
    return static_cast<const console::DesignOutputs&>(t);
  };
  command.check = [&](std::ostream&, std::ostream&) -> std::optional<int32_t> {
    // Sound options that admit no design are thrown as NoDesign, apart from the UsageError of a
    // wrong option. Returning nothing lets the command go on.
    if (const auto refusal = choose_length(d, !t.length.empty() && t.length != "auto"))
      throw console::NoDesign{*refusal};
    return std::nullopt;
  };
  command.write = [&](console::StagedOutputs& staged, std::ostream& e) -> console::DesignStep {
    RunSettings settings;
    // Above 0 for Chebyshev and for an estimated Kaiser length, which are measured over the bands
    // asked for; 0 otherwise, which measures the bands as the response shows them.
    settings.measure.transition = d.transition;
    const console::DesignFile file =
        console::stage_design_file(staged, t.output, ".dat", settings.coefficient_file);
    // The dialogue writes to file.written, while the closing lines name file.shown.
    settings.coefficient_file = file.written;
    std::vector<float> coefficients;
    AchievedResponse achieved;
    std::vector<std::string> warnings;
    // Copies what the report needs while the design is at hand. If the dialogue never reaches a
    // design, the coefficients stay empty, which the test after the run relies on.
    settings.on_design = [&](const WindowDesign& design) {
      coefficients = design.coefficients;
      achieved = design.achieved;
      warnings = design.warnings;
    };
    const console::ScriptedRun run = console::run_scripted(
        [&](console::Console& c) {
          // The function passed in ignores its string, so whatever the dialogue hands it has no
          // effect here.
          narvok::run(
              c, [](const std::string&) {}, settings);
        },
        answers(d, t));
    // Either sign means the scripted answers did not lead to a design, so the figures below would
    // have nothing to describe.
    if (run.answers_ran_out || coefficients.empty()) return console::report_no_design(e, program.name, run);

    const auto n = static_cast<int32_t>(coefficients.size());
    console::DesignReport report;
    console::DesignEnd& end = report.end;
    // Shown only when the length is not simply the one typed. If 20 was raised to 21 for a
    // highpass, the line reads "Length: 21 (made odd for a highpass filter)"; with a rule as well,
    // the rule comes first and a comma joins the two.
    if (!d.length_rule.empty() || n != d.length) {
      std::string line = "Length: " + std::to_string(n);
      if (!d.length_rule.empty()) line += " (" + d.length_rule;
      if (n != d.length) {
        line += (d.length_rule.empty() ? " (" : ", ") + std::string("made odd for a ") +
                kTypeNames[index(d.type)] + " filter";
      }
      if (!d.length_rule.empty() || n != d.length) line += ")";
      end.lines.push_back(line);
    }
    end.notices = run.notices;
    end.warnings = warnings;
    console::list_design_files(end, file.shown, t, "narvok.LOG");

    if (t.json) {
      nlohmann::ordered_json& document = report.document;
      document = console::json_document(program.name, program.version);
      // ordered_json keeps its members in a vector, so adding a key to document can move the
      // earlier ones. That is why request is completed before result is added, and result before
      // checks: a reference used after the next key is added could dangle.
      nlohmann::ordered_json& request = document["request"];
      request["given"] = d.given;
      request["normalised"] = d.normalised;
      if (!d.length_rule.empty()) request["length_rule"] = d.length_rule;
      nlohmann::ordered_json& result = document["result"];
      result["length"] = n;
      nlohmann::ordered_json values = nlohmann::ordered_json::array();
      for (const float v : coefficients) values.push_back(console::full(v));
      result["coefficients"] = values;
      document["checks"]["bands"] = achieved_json(achieved);
      document["checks"]["cutoffs"] = cutoffs_json(achieved);
    }
    return report;
  };
  // Nothing has been parsed or designed up to here; the steps above run only from inside this
  // call.
  return console::run_design_command(program, argc, argv, out, err, command);
}

}  // namespace narvok
