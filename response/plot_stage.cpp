#include "response/plot_stage.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <span>

#include "response/curves.hpp"
#include "response/dspfft.hpp"
#include "response/plot_files.hpp"
#include "response/program_start.hpp"

namespace response {
namespace {

constexpr int32_t kPlotTypeNone = 4;
constexpr int32_t kPlotTypePhase = 2;
constexpr int32_t kPlotTypeBoth = 3;
constexpr int32_t kMagnitudeLinear = 1;
constexpr int32_t kMagnitudeBoth = 3;

// Shows one plot whose file has just been written: clear the screen
// unless told not to, hand the terminal over and wait for the viewer.
void show_plot(console::Console& console, const ViewerStart& viewer, const std::string& plot_name,
               bool clear_first) {
  if (clear_first) console.clrscr();
  console.flush();
  viewer(plot_name);
  // The viewer clears the screen for its plot, and with it the notices
  // that the clear above showed again: they follow the next clear.
  if (clear_first) console.screen_drawn_over();
}

// Writes a plot file and shows it on success. A file that could not be
// written has been reported; its plot is not shown, so the report stays
// on the screen, and the stage goes on.
void write_and_show(console::Console& console, const ViewerStart& viewer, const std::string& plot_name,
                    std::span<const float> curve, bool clear_first) {
  if (write_plot_file(console, plot_file_name(plot_name), curve)) {
    show_plot(console, viewer, plot_name, clear_first);
  }
}

}  // namespace

ViewerStart graph_viewer() {
  // GRAPH is looked up at the first plot of the run; later plots start
  // the copy found then (or, when none was, look no more). A copy that no
  // longer starts sends the search on through the remaining candidates.
  struct Found {
    bool looked_up = false;
    std::vector<std::string> candidates;
  };
  auto found = std::make_shared<Found>();
  return [found](const std::string& plot_name) {
    if (!found->looked_up) {
      found->candidates = program_candidates("GRAPH", own_directory(), std::getenv("PATH"));
      found->looked_up = true;
    }
    // A missing GRAPH is not an error: the design keeps its files.
    const ProgramRun run = run_first_of(found->candidates, {"GRAPH", plot_name});
    // Every candidate before the one that started is not there: the next
    // plot starts with it.
    const auto at = std::find(found->candidates.begin(), found->candidates.end(), run.path);
    found->candidates.erase(found->candidates.begin(), run.started ? at : found->candidates.end());
    // Ctrl-C in the viewer was meant for the whole run: end it as well.
    if (run.signal == SIGINT || run.signal == SIGQUIT) throw console::EndedBySignal{run.signal};
  };
}

void run_plot_stage(console::Console& console, const PlotChoices& choices, StageFlavour flavour, int32_t n,
                    TransformArray& re, TransformArray& im, const ViewerStart& viewer) {
  if (choices.plot_type == kPlotTypeNone) return;

  // Extend h(1..n) with zeros to the transform length: 0-based indices
  // n..1023 are positions n+1..1024.
  const int32_t filled = n < 0 ? 0 : (n > kTransformLength ? kTransformLength : n);
  for (int32_t i = filled; i < kTransformLength; ++i) {
    re[i] = 0.0f;
    im[i] = 0.0f;
  }
  fft_or_stop(console, 0, kTransformLength, re, im);

  // dravon forms P (and takes its maximum) over all bins; for real
  // coefficients bins 514..1024 mirror 512..2 and the maximum is the same.
  const int32_t p_count = flavour == StageFlavour::Dravon ? kTransformLength : kPlotPoints;
  TransformArray p{};
  squared_magnitude(re, im, std::span<float>(p).first(p_count));
  const std::span<float> curve = std::span<float>(p).first(kPlotPoints);

  if (choices.plot_type != kPlotTypePhase) {
    const float pmax = max(p, p_count);
    linear_curve(curve, pmax);
    const bool lin_written = write_plot_file(console, plot_file_name("LINPLOT"), curve);
    switch (choices.magnitude_type) {
      case kMagnitudeBoth:
        // dravon shows the linear plot of this case without clearing.
        if (lin_written) show_plot(console, viewer, "LINPLOT", flavour == StageFlavour::Narvok);
        level_curve(curve);
        write_and_show(console, viewer, "LOGPLOT", curve, true);
        break;
      case kMagnitudeLinear:
        if (lin_written) show_plot(console, viewer, "LINPLOT", true);
        break;
      default:  // logarithmic, and any other answer
        level_curve(curve);
        write_and_show(console, viewer, "LOGPLOT", curve, true);
        break;
    }
  }

  if (choices.plot_type == kPlotTypePhase || choices.plot_type == kPlotTypeBoth) {
    phase_curve(std::span<const float>(re).first(kPlotPoints), std::span<const float>(im).first(kPlotPoints),
                curve);
    write_and_show(console, viewer, "PHAPLOT", curve, true);
  }
}

}  // namespace response
