/*
 * Holds a console session that designs one filter after another. The plot and log choices are
 * asked once; then each turn of the loop asks for the filter type, length and bands, writes the
 * accepted design's coefficients, checks them and plots them if asked. The band questions return
 * only with a finished design, so the exchange is already over when the screen says the program is
 * running. Log and plot choices last for the whole run, while the taps live in arrays local to one
 * turn.
 */
#include "dravon/dialogue.hpp"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>

#include "dravon/design_check.hpp"
#include "dravon/design_entry.hpp"
#include "dravon/fir2.hpp"
#include "files/record_file.hpp"
#include "filter_file/writer.hpp"
#include "response/fir_screens.hpp"

namespace dravon {
namespace {

using console::Console;
using console::int_field;
using console::RecordFile;
using console::text;

using console::indented;
using console::show_lines;

std::string design_header(int32_t counter) {
  return " ****** FILTER DESIGN NUMBER " + int_field(counter, 2) + " ******";
}

// Neither plot answer is checked: the plotting stage reads unexpected
// values as its defaults.
int32_t ask_plot_type(Console& console) {
  console.clrscr();
  response::show_plot_menu(console);
  return console.read_menu();
}

int32_t ask_magnitude_type(Console& console) {
  console.clrscr();
  response::show_magnitude_menu(console);
  return console.read_menu();
}

// False when the user quits. Every other answer is the one filter type.
bool ask_filter_type(Console& console) {
  console.clrscr();
  console.blank(6);
  console.show(indented(10, "Select the Filter Type"));
  console.blank(5);
  show_lines(console, 20, {"1 = Multiple Passband/Stopband Filter", "0 = Quit the Program"}, 3);
  console.show(" Enter the Type of Filter(1,2, or 3) or....");
  console.prompt(" Press RETURN to quit the Program.....>");
  return console.read_menu() != 0;
}

// Called before the bands are asked, so the log already holds the number and length of a design
// whose band dialogue is still going on.
void log_design_start(RecordFile& log, int32_t counter, int32_t length) {
  log.write(design_header(counter), 2);
  log.write_list({text("Type of Filter:")});
  log.write_list({text("       Multiple Bandpass/bandstop Filter")});
  log.write_list({text("Number of Filter coefficients:")});
  log.write_list({console::integer(length)});
}

void log_values(RecordFile& log, const char* label, std::span<const float> values) {
  log.write_list({text(label)});
  for (float v : values) log.write_joined({"          ", console::fixed_field(v, 8, 4)});
}

void log_band_input(RecordFile& log, const DesignInput& input) {
  // The arrays have room for five bands, and only the used part is logged: with 3 bands, 6 of the
  // 10 edges, 3 amplitudes and 3 weights.
  const auto nb = static_cast<size_t>(input.bands);
  log_values(log, "Normalized Band frequencies:", std::span<const float>(input.edges.data(), 2 * nb));
  log_values(log, "Amplitude Factors:", std::span<const float>(input.amplitudes.data(), nb));
  log_values(log, "Weighting Factors:", std::span<const float>(input.weights.data(), nb));
}

void log_coefficients(RecordFile& log, std::span<const float> h) {
  log.write_list({text("Filter Coefficients:")});
  for (float v : h) log.write_joined({"        ", console::exp_field(v, 20, 10)});
}

}  // namespace

std::string failure_report_record(int32_t passes) {
  return std::string(" ") + "********** FAILURE TO CONVERGE ***********" +
         "PROBABLE CAUSE IS MACHINE ROUNDING ERROR" + "NUMBER OF ITERATIONS =" + int_field(passes, 4) +
         "IF THE NUMBER OF" + "ITERATION EXCEEDS 3, THE DESIGN MAY BE CORRECT, BUT" +
         "SHOULD BE VERIFIED WITH AN FFT";
}

// Default settings mean the standard coefficient file name, no callback and no prepared design.
void run(Console& console, const response::ViewerStart& viewer) { run(console, viewer, RunSettings{}); }

void run(Console& console, const response::ViewerStart& viewer, const RunSettings& settings) {
  response::show_title_screen(console, indented(15, "U S I N G  R E M E Z   E X C H A N G E  M E T H O D"),
                              " Press any key to continue");

  int32_t design_counter = 1;
  response::PlotChoices plots;  // plot type 4, magnitude plot type 2
  plots.plot_type = ask_plot_type(console);
  // Types 2 and 4 skip the second question and leave magnitude_type at its initial 2. An
  // unexpected type such as 7 still leads to the question.
  if (plots.plot_type != 2 && plots.plot_type != 4) plots.magnitude_type = ask_magnitude_type(console);
  RecordFile log_file;
  response::ask_log(console, log_file, " Do you like to log the program output in a file?", "dravon");
  RecordFile* log = log_file.is_open() ? &log_file : nullptr;

  while (ask_filter_type(console)) {
    const int32_t n = ask_length(console);
    if (log) log_design_start(*log, design_counter, n);
    const AcceptedDesign accepted =
        ask_bands_and_design(console, n, settings.prepared ? &*settings.prepared : nullptr);
    // Logged only after acceptance, so band answers that were refused and asked again do not
    // appear in the log.
    if (log) log_band_input(*log, accepted.input);

    console.clrscr();
    console.show(design_header(design_counter), 2);
    console.show_list({text("...........Program running...........")});
    // Console notices, so that the next screen clear does not wipe them
    // unread; none of them goes to the log.
    if (accepted.result.status == DesignStatus::kDeviationNotGrown) {
      console.notice(failure_report_record(accepted.result.passes));
    }

    // The transform arrays of the plotting stage: h(1..N) in the real
    // parts, zeros in the imaginary parts.
    response::TransformArray re{};
    response::TransformArray im{};
    const auto h = full_response(accepted.result.half_response, n);
    // Only the first n values are copied and the rest of re stays zero. For n = 3 the half
    // response H(1), H(2) unfolds to H(1), H(2), H(1).
    std::copy(h.begin(), h.begin() + n, re.begin());
    // A view into re, not a copy: the file, the check, the callback and the log all read the taps
    // before re is handed to the plot stage, and that order must stay.
    const std::span<const float> coefficients(re.data(), static_cast<size_t>(n));
    // The records formatted once: the file's bytes, and the values the
    // check measures.
    const filter_file::CoefficientRecords records = filter_file::coefficient_records(coefficients);
    filter_file::write_coefficient_file(console, records, settings.coefficient_file);
    // accepted.prepared is set only when the prepared design was taken, so settings.prepared holds
    // a value here and its check belongs to this very input. Otherwise the check measures the
    // values as the file's records hold them, not the unrounded taps.
    const DesignCheck check = accepted.prepared
                                  ? settings.prepared->check
                                  : check_design(accepted.input, accepted.result, records.values);
    for (const std::string& record : check_records(accepted.input, check)) console.notice(record);
    // The callback receives references and a span to this turn's locals; whatever it wants to keep
    // beyond the call it must copy.
    if (settings.on_design) settings.on_design({accepted.input, accepted.result, coefficients, check});
    if (log) log_coefficients(*log, coefficients);
    if (plots.plot_type != 4) {
      response::run_plot_stage(console, plots, response::StageFlavour::Dravon, n, re, im, viewer);
    }
    ++design_counter;
    if (log) log->write("", 4);  // five empty lines
  }

  // Closed explicitly so that a failed close can still be reported on the console before the stop
  // ends the dialogue.
  if (log && !log->close()) console.file_error(log->name(), log->error());
  console.blank(2);
  console.stop("The Design is Completed", console::kStatusCompleted);
}

}  // namespace dravon
