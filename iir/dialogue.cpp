/*
 * Holds the console conversation that turns typed answers into filter designs, one per pass of a
 * loop around the menu. Each pass reads a type, asks for the specification in groups that repeat
 * until valid, logs a summary, runs the design and then either logs and exports the result or
 * explains the refusal. The request is kept twice, as floats for the report and as doubles for the
 * sections file, and both copies are filled from the same answers. They outlive a pass, as does
 * the log, which is closed when the user quits.
 */
#include "iir/dialogue.hpp"

#include <cstdio>
#include <string>

#include "files/record_file.hpp"
#include "iir/design.hpp"
#include "iir/design_entry.hpp"
#include "iir/design_export.hpp"
#include "iir/report.hpp"

namespace iir {

namespace {

using console::Console;
using console::RecordFile;

void show(Console& c, std::string_view text) { c.show_list({console::text(text)}); }

// The refusal, then the rule it broke, then the request to enter again.
void show_error(Console& c, std::string_view text, const std::string& rule) {
  show(c, text);
  c.notice("    " + rule);
  show(c, "Please enter again....");
}

// One entry group: asks its prompts until its values pass the check.
template <typename Ask, typename Valid, typename Rule>
void entry_group(Console& c, int32_t blanks, Ask ask, Valid valid, std::string_view error, Rule rule) {
  // A rejected group is asked again as a whole. The prompts write straight into the request, so
  // the check, the rule and the next round all see the values just entered, and an empty answer in
  // the next round repeats the rejected value.
  for (;;) {
    c.blank(blanks);
    ask();
    if (valid()) return;
    show_error(c, error, rule());
  }
}

// The rule of the edges group that the entered edges break.
std::string edges_rule(dsp::BandType type, const Request& s) {
  // Meant for edges that have already failed the check, since the order of the edges is not tested
  // here. Positivity is looked at first; if it holds, the order must be what is wrong. A lowpass
  // with a passband edge of 200 and a stopband edge of 100 passes the first test and gets the
  // lowpass rule.
  const bool band = dsp::is_band(type);
  const bool positive =
      band ? s.ws1 > 0.0f && s.ws2 > 0.0f && s.wp1 > 0.0f && s.wp2 > 0.0f : s.ws > 0.0f && s.wp > 0.0f;
  if (!positive) return "Every edge must be more than 0";
  switch (type) {
    case dsp::BandType::lowpass: return "For a lowpass the passband edge must lie below the stopband edge";
    case dsp::BandType::highpass: return "For a highpass the stopband edge must lie below the passband edge";
    case dsp::BandType::bandpass:
      return "For a bandpass the edges must rise: lower stopband, lower passband, higher passband, higher "
             "stopband edge";
    case dsp::BandType::bandstop:
      return "For a bandstop the edges must rise: lower passband, lower stopband, higher stopband, higher "
             "passband edge";
  }
  // Reached only by a value outside the four enumerators, since each case above returns.
  dsp::unknown_band_type(type);
}

// One answer: its single-precision value for the report, the same text in
// double for filter.sos (an empty answer keeps both).
void ask_real(Console& c, std::string_view prompt, float& value, double& typed) {
  show(c, prompt);
  const console::RealAnswer answer = c.read_free_real_answer({value, typed});
  value = answer.value;
  typed = answer.typed;
}

// The edges are asked first because the sampling frequency is judged against them: its check takes
// the whole request, not just the new value. A group left behind is not reopened, so an edge that
// is too high for the intended sampling frequency can no longer be changed in this pass.
void enter_request(Console& c, const ProgramTexts& texts, dsp::BandType type, Request& s, ExactRequest& t) {
  if (dsp::is_band(type)) {
    entry_group(
        c, 2,
        [&] {
          ask_real(c, "Enter Lower Edge of Stopband in Rad/Sec...", s.ws1, t.ws1);
          ask_real(c, "Enter Higher Edge of Stopband in Rad/Sec...", s.ws2, t.ws2);
          ask_real(c, "Enter Lower Edge of Passband in Rad/Sec...", s.wp1, t.wp1);
          ask_real(c, "Enter Higher Edge of Passband in Rad/Sec...", s.wp2, t.wp2);
        },
        [&] { return edges_valid(type, s); }, "You have entered invalid parameters",
        [&] { return edges_rule(type, s); });
  } else {
    entry_group(
        c, 2,
        [&] {
          ask_real(c, "Enter Stopband Cutoff Freq. in Rad/Sec...", s.ws, t.ws);
          ask_real(c, "Enter Passband Cutoff Freq. in Rad/Sec...", s.wp, t.wp);
        },
        [&] { return edges_valid(type, s); }, "You have entered invalid parameters",
        [&] { return edges_rule(type, s); });
  }
  entry_group(
      c, 1, [&] { ask_real(c, "Enter Sampling Frequency in Rad/Sec...", s.fs, t.fs); },
      [&] { return sampling_valid(type, s); }, "You have entered invalid sampling freq.",
      [] { return std::string("The sampling frequency must be more than twice the highest edge"); });
  // The attenuations are checked separately and never compared with each other. The ranges told to
  // the user, 10 to 70 dB here and at most 8 dB for the passband, do not overlap, so the stopband
  // figure is the larger one.
  entry_group(
      c, 1, [&] { ask_real(c, "Enter Stopband Attenuation in dB...", s.as, t.as); },
      [&] { return stopband_valid(s.as); }, "You have entered invalid stopband attn.",
      [] { return std::string("The stopband attenuation must be at least 10 and at most 70 dB"); });
  entry_group(
      c, 1, [&] { ask_real(c, texts.passband_prompt, s.ap, t.ap); }, [&] { return passband_valid(s.ap); },
      texts.passband_error,
      [] { return std::string("The passband attenuation must be more than 0 and at most 8 dB"); });
}

void summary_line(RecordFile& log, std::string_view label, float value, std::string_view unit) {
  log.write_list({console::text(label), console::real(value), console::text(unit)});
}

// Logs the single-precision values, not the doubles typed for the sections file. The labels of
// each branch are padded to one width so that the colons line up.
void write_summary(RecordFile& log, dsp::BandType type, const Request& s) {
  if (dsp::is_band(type)) {
    summary_line(log, "Low Stopband Cutoff Frequency : ", s.ws1, " rad/sec");
    summary_line(log, "High Stopband Cutoff Frequency: ", s.ws2, " rad/sec");
    summary_line(log, "Low Passband Cutoff Frequency : ", s.wp1, " rad/sec");
    summary_line(log, "High Passband Cutoff Frequency: ", s.wp2, " rad/sec");
    summary_line(log, "Sampling Frequency            : ", s.fs, " rad/sec");
    summary_line(log, "Stopband Attenuation          : ", s.as, " dB");
    summary_line(log, "Passband Ripple               : ", s.ap, " dB");
  } else {
    summary_line(log, "Stopband Cutoff Frequency: ", s.ws, " rad/sec");
    summary_line(log, "Passband Cutoff Frequency: ", s.wp, " rad/sec");
    summary_line(log, "Sampling Frequency       : ", s.fs, " rad/sec");
    summary_line(log, "Stopband Attenuation     : ", s.as, " dB");
    summary_line(log, "Passband Ripple          : ", s.ap, " dB");
  }
  log.write_list({});
}

}  // namespace

std::string refusal_text(const DesignOutcome& outcome) {
  // The needed order is a floating-point value and may have very many digits; snprintf cuts the
  // text to the buffer instead of running past it. Returning the buffer copies it into a string.
  char buffer[160];
  switch (outcome.status) {
    case DesignStatus::AboveLimit:
      std::snprintf(buffer, sizeof buffer,
                    "No design: this specification needs order %.0f, the limit is order %d",
                    outcome.needed_order, static_cast<int>(kMaxOrder));
      return buffer;
    case DesignStatus::Unbounded:
      std::snprintf(buffer, sizeof buffer,
                    "No design: this specification needs an unbounded order, the limit is order %d",
                    static_cast<int>(kMaxOrder));
      return buffer;
    // Also catches Ok and NoPairing, for which this text would be misleading; the dialogue deals
    // with both before it asks for a text.
    default: return "No design: the values of this design leave the range of single precision";
  }
}

namespace {

// Ends the program with the console line that names the file and the reason.
[[noreturn]] void stop_on_file_error(Console& c, const RecordFile& file) {
  c.stop_on_file_error(file.name(), file.error());
}

std::string design_header(int32_t ndes) {
  return " ****** FILTER DESIGN NUMBER " + console::int_field(ndes, 2) + " ******";
}

}  // namespace

// The numbers must agree with dsp::band_type_from_menu, which turns the answer into a type. Zero
// does not get that far, because the dialogue quits on it first.
void show_filter_type_menu(Console& c) {
  c.clrscr();
  c.blank(3);
  show(c, "Select the type of IIR Filter....");
  c.blank(2);
  show(c, " 1 = Low_Pass Filter");
  show(c, " 2 = High_Pass Filter");
  show(c, " 3 = Band_Pass Filter");
  show(c, " 4 = Band_Stop Filter");
  show(c, " 0 = Quit the Program");
  c.blank(2);
  show(c, "Enter 1,2,3,4, or 0......");
}

void run_iir_dialogue(Console& c, const ProgramTexts& texts, const PrototypeKind& prototype,
                      const DialogueSettings& settings) {
  c.clrscr();
  c.blank(10);
  show(c, "      I I R   F I L T E R   D E S I G N");
  c.blank(1);
  show(c, texts.approximation);
  c.blank(3);
  c.pause();

  // The log is the only output of a design: without it there is no point
  // in going on.
  RecordFile log;
  // With keep_log off the file is never created, and the log calls below are still made on the
  // unopened object.
  if (settings.keep_log && !log.create(std::string(texts.log_name))) stop_on_file_error(c, log);
  log.write_list({console::text(texts.log_title)});
  log.write_list({console::text(texts.log_rule)});
  log.write_list({});

  int32_t ndes = 1;
  int32_t answer = 0;  // an empty answer keeps the previous one; 0 ends the run
  // Declared outside the loop so that an empty answer in a later design keeps the value of the one
  // before. Band edges and single edges are separate fields, so switching the type and back does
  // not lose either set.
  Request request;
  ExactRequest typed;
  for (;;) {
    show_filter_type_menu(c);
    answer = c.read_free_int(answer);
    if (answer == 0) {
      if (!log.close()) stop_on_file_error(c, log);
      return;
    }
    // Written before the answer is checked, so an answer off the menu leaves a heading in the log.
    // The number advances only after a finished design, and the next heading then repeats it.
    log.write(design_header(ndes));
    log.write("");
    const std::optional<dsp::BandType> band = dsp::band_type_from_menu(answer);
    if (!band) {
      // The menu's clear keeps the reason in view.
      console::out_of_range(c, answer, "0 to 4");
      continue;
    }
    const dsp::BandType type = *band;

    enter_request(c, texts, type, request, typed);
    write_summary(log, type, request);

    const IirDesign design = design_iir(prototype, type, request, typed);
    const DesignOutcome& outcome = design.report;
    // Has to come before the general refusal below, which would otherwise report this case as
    // values out of single-precision range. The parity of the order picks the spelling of the
    // message: order 4 stops with "Program Error", order 5 with "PROGRAM ERROR".
    if (outcome.status == DesignStatus::NoPairing)
      c.stop(outcome.n % 2 == 0 ? "Program Error" : "PROGRAM ERROR");
    if (outcome.status != DesignStatus::Ok) {
      // Nothing to report: say why on the console (where the menu's clear
      // keeps it in view) and in the log, keep the design number and offer
      // the menu again.
      const std::string why = refusal_text(outcome);
      c.notice(console::list_record({console::text(why)}));
      log.write_list({console::text(why)});
      log.write_list({});
      continue;
    }
    // Only a design with status Ok gets here. The report is logged before the export, which is
    // handed the same log, so anything the export adds follows the report.
    for (const std::string& record : report_records(type, design.fields)) log.write(record);
    const ExportedDesign exported =
        export_design(c, log, texts.program, ndes, design, settings.sos_file,
                      settings.sos_name.empty() ? settings.sos_file : settings.sos_name);
    // The callback is empty by default, and calling an empty std::function throws, hence the test.
    if (settings.on_design) settings.on_design(exported);
    ++ndes;
  }
}

}  // namespace iir
