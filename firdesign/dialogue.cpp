/*
 * Holds the console session that designs filters one after another. Each pass of the loop gathers
 * method, window, length and bands into one Request, passes it to design(), logs the outcome and,
 * when there are taps, writes them out and shows their check. The Request outlives the pass, and
 * every question hands the stored value to the reader as its previous answer, so entries carry
 * over to the next design. The bands come last because their final check takes the request with
 * its method and length set.
 */
#include "firdesign/dialogue.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "console/read_field.hpp"
#include "files/record_file.hpp"
#include "firdesign/design.hpp"
#include "firdesign/report.hpp"

namespace firdesign {
namespace {

using console::Console;

void show(Console& c, std::string_view text) { c.show_list({console::text(text)}); }

double ask(Console& c, const std::string& prompt, double previous) {
  c.prompt(" " + prompt);
  return console::read_double_answer(c, previous);
}

// Both limits are accepted, and a previous value is tested like a typed one: the first length
// question passes 0, which would be refused if it came back.
int32_t ask_int(Console& c, const std::string& prompt, int32_t low, int32_t high, int32_t previous) {
  for (;;) {
    c.prompt(" " + prompt);
    const int32_t v = c.read_free_int(previous);
    if (v >= low && v <= high) return v;
    console::out_of_range(c, v, std::to_string(low) + " to " + std::to_string(high));
  }
}

void show_method_menu(Console& c) {
  c.clrscr();
  c.blank(3);
  show(c, "Select the design method of the FIR Filter....");
  c.blank(1);
  show(c, " 1 = Equiripple (weighted minimax)");
  show(c, " 2 = Least squares (weighted integral squared error)");
  show(c, " 3 = Window");
  show(c, " 0 = Quit the Program");
  c.blank(1);
  show(c, "Enter 1,2,3, or 0......");
}

void ask_window(Console& c, Request& r) {
  c.blank(1);
  show(c, "Select the window....");
  for (size_t i = 0; i < window_names().size(); ++i)
    show(c, " " + std::to_string(i + 1) + " = " + window_names()[i]);
  // The menu counts from 1 and the enum from 0: a stored 2 is passed as 3, and an answer of 3 is
  // stored as 2. The literal 7 must change together with the list from window_names().
  const int32_t w = ask_int(c, "Enter 1 to 7-->", 1, 7, static_cast<int32_t>(r.window) + 1);
  r.window = static_cast<WindowType>(w - 1);
  if (r.window == WindowType::GeneralHamming) {
    for (;;) {
      r.alpha = ask(c, "Enter alpha (0 to 1)-->", r.alpha);
      // NaN fails this test too and is asked again.
      if (r.alpha >= 0.0 && r.alpha <= 1.0) break;
      console::out_of_range(c, static_cast<float>(r.alpha), "0 to 1");
    }
  }
  if (r.window == WindowType::Kaiser || r.window == WindowType::Chebyshev) {
    for (;;) {
      // The answer stays local until it passes, so a refused value does not replace the stored
      // attenuation; 60 dB is passed until one has been accepted.
      const double a = ask(c, "Enter the attenuation in dB-->", r.window_attenuation.value_or(60.0));
      if (a > 0.0 && a <= 400.0) {
        r.window_attenuation = a;
        break;
      }
      console::out_of_range(c, static_cast<float>(a), "above 0 to 400 dB");
    }
  }
}

// The bands, asked until they lie in 0 .. 0.5, ascending and disjoint,
// and the type can hold them.
void ask_bands(Console& c, Request& r, int32_t length) {
  // Either `continue` below restarts from the number of bands, with the answers just given as the
  // previous values.
  for (;;) {
    const int32_t nb = ask_int(c, "Enter Number of Bands-->", 1, kMaxBands,
                               std::max<int32_t>(1, static_cast<int32_t>(r.spec.bands.size())));
    // Bands already entered survive up to the new count; going from 3 to 2 drops the third.
    r.spec.bands.resize(static_cast<size_t>(nb));
    c.blank(1);
    show(c, "Enter " + std::to_string(2 * nb) + " values for normalized band frequencies");
    for (int32_t k = 0; k < nb; ++k) {
      dsp::FirBand& b = r.spec.bands[static_cast<size_t>(k)];
      b.lo = ask(c, "Enter Band " + std::to_string(k + 1) + " Start Frequency-->", b.lo);
      b.hi = ask(c, "Enter Band " + std::to_string(k + 1) + " Stop Frequency-->", b.hi);
    }
    bool valid = true;
    for (size_t k = 0; k < r.spec.bands.size(); ++k) {
      const dsp::FirBand& b = r.spec.bands[k];
      // The negated condition makes a NaN edge invalid as well.
      if (!(b.lo >= 0.0 && b.hi <= 0.5 && b.lo < b.hi)) valid = false;
      // Touching bands are refused: 0 to 0.2 followed by 0.2 to 0.5 fails, since 0.2 is not above
      // 0.2.
      if (k > 0 && !(b.lo > r.spec.bands[k - 1].hi)) valid = false;
    }
    if (!valid) {
      show(c, "   Error in Band Frequencies...");
      c.notice(
          "    Every edge must lie in 0 to 0.5, each band start below its stop and above the stop of the "
          "band before");
      continue;
    }
    c.blank(1);
    show(c, "Enter Amplitude Factors for " + std::to_string(nb) + " Bands");
    for (int32_t k = 0; k < nb; ++k) {
      dsp::FirBand& b = r.spec.bands[static_cast<size_t>(k)];
      // One answer sets both ends, so a band entered here has a flat amplitude.
      b.amp_lo = b.amp_hi =
          ask(c, "Enter Amplitude Factor for Band " + std::to_string(k + 1) + " -->", b.amp_lo);
    }
    c.blank(1);
    show(c, "Enter Weighting Factors for " + std::to_string(nb) + " Bands");
    for (int32_t k = 0; k < nb; ++k) {
      dsp::FirBand& b = r.spec.bands[static_cast<size_t>(k)];
      for (;;) {
        b.weight = ask(c, "Enter Weight Factor for Band " + std::to_string(k + 1) + " -->", b.weight);
        if (b.weight > 0.0) break;
        console::out_of_range(c, static_cast<float>(b.weight), "above 0");
      }
    }
    if (const auto why = refusal(r, length)) {
      show(c, "   Error in Band Amplitudes...");
      c.notice("    " + *why);
      continue;
    }
    return;
  }
}

}  // namespace

void run_dialogue(Console& c, const DialogueOptions& options) {
  c.clrscr();
  c.blank(10);
  show(c, "      L I N E A R - P H A S E   F I R   F I L T E R   D E S I G N");
  c.blank(1);
  show(c, "   (Equiripple, Least Squares and Window Methods, in double precision)");
  c.blank(3);
  c.pause();

  console::RecordFile log;
  if (!log.create(kLogName)) c.stop_on_file_error(log.name(), log.error());
  log.write(" FIR Filter Design in double precision:");
  log.write(" ======================================");
  log.write("");

  int32_t number = 1, method_choice = 0, length = 0;
  Request r;
  for (;;) {
    show_method_menu(c);
    method_choice = c.read_free_int(method_choice);
    if (method_choice == 0) break;
    // Any other number redraws the menu without a message.
    if (method_choice < 1 || method_choice > 3) continue;
    r.method = static_cast<Method>(method_choice - 1);
    if (r.method == Method::Window) ask_window(c, r);
    c.blank(1);
    length =
        ask_int(c, "Enter Number of Filter Coefficients (3 to 131072)-->", kMinLength, kMaxLength, length);
    r.length = length;
    ask_bands(c, r, length);

    c.clrscr();
    show(c, "****** FILTER DESIGN NUMBER " + std::to_string(number) + " ******");
    show(c, "...........Program running...........");
    const Design d = design(r);
    // Logged before the failure test, so a failed design is recorded too and uses up its number.
    for (const std::string& l : log_lines(r, d, number)) log.write(" " + l);
    log.write("");
    if (!d.failure.empty()) {
      c.notice(" No design: " + d.failure);
    } else {
      std::string error;
      if (!write_dat(options.dat_file, r, d, true, error)) c.file_error(options.dat_file, error);
      for (const std::string& l : check_lines(r, d)) c.notice(" " + l);
    }
    ++number;
  }
  // The single writes are not tested above; a failure of the log is looked for here.
  if (!log.close()) c.stop_on_file_error(log.name(), log.error());
  c.blank(2);
  c.stop("The Design is Completed", console::kStatusCompleted);
}

}  // namespace firdesign
