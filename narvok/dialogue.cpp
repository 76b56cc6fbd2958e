/*
 * Carries out the whole interactive session of window-method filter design on a console. Plot and
 * log choices are asked once and hold for the whole run; the loop then takes filter type, window
 * and length, designs the filter, writes its coefficient file, reports the achieved response and,
 * unless plotting was declined, hands over to the plot stage. The ask functions repeat a question
 * until the answer lies in range, so the steps after them need no range checks of their own. The
 * log is optional and is passed around as a pointer that is null without one.
 */
#include "narvok/dialogue.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "files/record_file.hpp"
#include "filter_file/writer.hpp"
#include "narvok/achieved_response.hpp"
#include "narvok/wdesig.hpp"
#include "narvok/window_steps.hpp"
#include "response/fir_screens.hpp"

namespace narvok {
namespace {

using console::Console;
using console::int_field;
using console::RecordFile;
using console::text;

using console::indented;
using console::show_lines;

std::string design_header(int32_t counter) {
  return " ****** FILTER DESIGN NUMBER " + int_field(counter, 2) + " *******";
}

int32_t ask_plot_type(Console& console) {
  console.clrscr();
  for (;;) {
    response::show_plot_menu(console);
    const int32_t answer = console.read_menu();
    if (answer >= 1 && answer <= 4) return answer;
    console::out_of_range(console, answer, "1 to 4");
  }
}

int32_t ask_magnitude_type(Console& console) {
  console.clrscr();
  for (;;) {
    response::show_magnitude_menu(console);
    const int32_t answer = console.read_menu();
    if (answer >= 1 && answer <= 3) return answer;
    console::out_of_range(console, answer, "1 to 3");
  }
}

// Nothing: the run ends.
std::optional<dsp::BandType> ask_filter_type(Console& console) {
  // Cleared once, ahead of the loop, so that asking again does not wipe the range message from
  // here.
  console.clrscr();
  for (;;) {
    console.blank(6);
    console.show(indented(10, "Select the Filter Type"));
    console.blank(5);
    show_lines(console, 20,
               {"1 = Lowpass Filter", "2 = Highpass Filter", "3 = Bandpass Filter", "4 = Bandstop Filter",
                "0 = Quit the Program"},
               3);
    console.show(" Enter the Type of Filter(1,2,3, or 4) or....");
    console.prompt(" Press RETURN to quit the Program.....>");
    const int32_t answer = console.read_menu();
    // Tested before the lookup, because 0 means quit and not a bad type. The prompt's offer of
    // RETURN holds only if read_menu gives 0 for an empty line.
    if (answer == 0) return std::nullopt;
    if (const std::optional<dsp::BandType> type = dsp::band_type_from_menu(answer)) return type;
    console::out_of_range(console, answer, "0 to 4");
  }
}

// The menu shows the window list; its last number bounds the answer.
WindowType ask_window_type(Console& console) {
  const std::string prompt = " Enter the type of Window (1 to " + std::to_string(kWindows.size()) + ")-->";
  for (;;) {
    console.clrscr();
    console.show(indented(10, "Select the Window Type......"), 4);
    // Taken by reference, since the last entry is recognised by its address: a copy would never
    // equal the back of kWindows, and the 4 passed after the final menu line would be lost.
    for (const WindowEntry& window : kWindows)
      console.show(indented(20, window.menu_line), &window == &kWindows.back() ? 4 : 0);
    console.prompt(prompt);
    const int32_t answer = console.read_menu();
    if (const std::optional<WindowType> window = window_from_menu(answer)) return *window;
    console::out_of_range(console, answer, "1 to " + std::to_string(kWindows.size()));
  }
}

// Highpass and bandstop lengths stop at 1023: the odd-length rule would
// make 1024 into 1025 coefficients, one more than the storage and the
// 1024-point response hold.
int32_t ask_length(Console& console, dsp::BandType filter_type) {
  const bool band = dsp::is_band(filter_type);
  const bool odd_rule = needs_odd_length(filter_type);
  const int32_t shortest = band ? 4 : 3;
  // A lowpass thus takes 3 to 1024, a bandpass 4 to 1024, a highpass 3 to 1023 and a bandstop 4 to
  // 1023.
  const int32_t longest = odd_rule ? kMaxLength - 1 : kMaxLength;
  for (;;) {
    console.clrscr();
    console.show(" Enter Number of Filters");
    console.show(" XXXX");
    const int32_t n = console.read_count();
    if (n >= shortest && n <= longest) return n;
    console::out_of_range(console, n, std::to_string(shortest) + " to " + std::to_string(longest));
    // Only 1024 gets the extra explanation, as it looks valid beside the limit of the other types;
    // 1500 gets the range message alone.
    if (odd_rule && n == kMaxLength) {
      console.notice(std::string("    A ") +
                     (filter_type == dsp::BandType::highpass ? "highpass" : "bandstop") +
                     " length must be odd: " + std::to_string(kMaxLength) + " would become " +
                     std::to_string(kMaxLength + 1) + ", beyond the " + std::to_string(kMaxLength) +
                     " coefficients held");
    }
  }
}

const char* filter_name(dsp::BandType filter_type) {
  switch (filter_type) {
    case dsp::BandType::lowpass: return "  Lowpass Filter";
    case dsp::BandType::highpass: return "  Highpass Filter";
    case dsp::BandType::bandpass: return "  Bandpass Filter";
    case dsp::BandType::bandstop: return "  Bandstop Filter";
  }
  // Reached only by a value outside the four types. The call must not return, as no name is left
  // to give back.
  dsp::unknown_band_type(filter_type);
}

}  // namespace

// Default settings: the standard coefficient file name and no listener for finished designs.
void run(Console& console, const response::ViewerStart& viewer) { run(console, viewer, RunSettings{}); }

void run(Console& console, const response::ViewerStart& viewer, const RunSettings& settings) {
  response::show_title_screen(console, indented(22, "U S I N G   W I N D O W  M E T H O D"),
                              " Press any Key to Continue");

  int32_t design_counter = 1;
  response::PlotChoices plots;
  plots.plot_type = ask_plot_type(console);
  // Only plot types 1 and 3 ask for a magnitude type; for 2 and 4 the default in PlotChoices
  // stands.
  if (plots.plot_type == 1 || plots.plot_type == 3) plots.magnitude_type = ask_magnitude_type(console);
  RecordFile log_file;
  response::ask_log(console, log_file, " Do you like to log the data in a file..?", "narvok");
  // Null when no log was opened; every later use tests it. It points at a local that outlives the
  // loop.
  RecordFile* log = log_file.is_open() ? &log_file : nullptr;

  // The half response, then the transform arrays of the plotting stage.
  CoefficientArray c{};
  CoefficientArray w{};
  for (;;) {
    const std::optional<dsp::BandType> chosen = ask_filter_type(console);
    if (!chosen) break;
    const dsp::BandType filter_type = *chosen;
    if (log) {
      log->write(design_header(design_counter), 2);
      log->write_list({text("Type of Filter:")});
      log->write_list({text(filter_name(filter_type))});
    }
    const WindowType window_type = ask_window_type(console);
    if (log) {
      log->write_list({text("Type of Window:")});
      log->write_list({text(std::string(window_entry(window_type).log_name))});
    }
    int32_t n = ask_length(console, filter_type);

    console.clrscr();
    console.show(design_header(design_counter), 2);
    const WindowRequest request = ask_window_request(console, log, n, filter_type, window_type);
    const WindowDesign design = design_window(request, settings.measure);
    // A refusal here means the dialogue's checks and the design's disagree, which is a program
    // error and not a user's. It throws before anything of this design is written to the
    // coefficient file.
    if (!design.refusal.empty()) throw std::logic_error("narvok: a request the dialogue took is refused");
    for (const std::string& line : design.report) console.notice(line);
    // The design may be longer than the answer: under the odd-length rule a highpass asked at 24
    // has 25 coefficients. The log and the plots below must use this length.
    n = design.length;
    if (log) {
      log->write_list({text("Number of Filter Coefficients:")});
      log->write_list({console::integer(n)});
    }

    std::copy(design.coefficients.begin(), design.coefficients.end(), c.begin());
    // The plot stage of the previous design worked in this array, so it is zeroed for each new
    // one.
    std::fill(w.begin(), w.end(), 0.0f);
    filter_file::write_coefficient_file(console, design.records, settings.coefficient_file);
    // What the coefficients as written achieve, told on the console.
    for (const std::string& record : achieved_records(design.achieved)) console.notice(record);
    // Called once the coefficient file step is over and before any plot. The design lives only for
    // this pass of the loop, so a listener must copy what it keeps.
    if (settings.on_design) settings.on_design(design);
    // Logged before the plot stage, which reuses c as a transform array and would leave other
    // numbers in it.
    if (log) {
      log->write_list({text("Filter Coefficients:")});
      for (int32_t p = 0; p < n; ++p) log->write_joined({"        ", console::exp_field(c[p], 20, 10)});
    }
    if (plots.plot_type != 4) {
      response::run_plot_stage(console, plots, response::StageFlavour::Narvok, n, c, w, viewer);
    }
    ++design_counter;
    if (log) log->write(" ", 4);
  }

  // A failed close is told on the console, yet the run still ends with the completed status.
  if (log && !log->close()) console.file_error(log->name(), log->error());
  console.blank(2);
  console.stop("The Design is Completed", console::kStatusCompleted);
}

}  // namespace narvok
