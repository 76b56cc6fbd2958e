/*
 * Writes fixed dialogue screens to the console. The title and the log question also take their
 * input here, while the two menus stop at the prompt and leave reading to the caller.
 */
#include "response/fir_screens.hpp"

#include <string>

namespace response {

void show_title_screen(console::Console& console, std::string_view method_record,
                       std::string_view key_prompt) {
  console.clrscr();
  console.blank(6);
  console.show(console::indented(25, "F I R  F I L T E R  D E S I G N"));
  console.blank(1);
  console.show(method_record);
  console.blank(5);
  console.prompt(key_prompt);
  console.waitky();
}

void ask_log(console::Console& console, console::RecordFile& log, std::string_view question,
             std::string_view stem) {
  console.clrscr();
  console.blank(6);
  console.show(question);
  console.prompt(" Enter 1 for yes and 0 for no-->");
  // Any answer but 1, not just 0, leaves `log` untouched.
  if (console.read_menu() != 1) return;
  // The backup runs first and a refusal skips create, so STEM.LOG is not created anew when the
  // earlier one could not be set aside.
  if (const auto refused = console::logbak(stem)) {
    console.file_error(refused->name, refused->reason);
  } else if (!log.create(std::string(stem) + ".LOG")) {
    console.file_error(log.name(), log.error());
  }
}

// These numbers match the plot_type values that run_plot_stage tests, so change both together.
void show_plot_menu(console::Console& console) {
  console.blank(6);
  console.show(" Select the type of Frequency Response Plot", 3);
  console::show_lines(console, 15,
                      {"1 = Magnitude versus Frequency Plot only", "2 = Phase versus Frequency Plot only",
                       "3 = Both Magnitude and Phase Plots", "4 = No Frequency Plot"},
                      3);
  console.prompt(" Enter the type of Plot (1,2,3, or 4)-->");
}

// Numbered like magnitude_type: 3 there writes LINPLOT first, then LOGPLOT.
void show_magnitude_menu(console::Console& console) {
  console.blank(6);
  console.show(" Select the type of Magnitude vs. Frequency Plot", 3);
  console::show_lines(
      console, 15,
      {"1 = Linear Magnitude versus Frequency Plot", "2 = Logarithmic Magnitude versus Frequency Plot",
       "3 = Both Linear and Logarithmic Plots"},
      3);
  console.prompt(" Enter the type of Plot (1,2, or 3)-->");
}

}  // namespace response
