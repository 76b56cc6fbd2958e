// The plotting stage that closes every design of narvok and dravon: the
// 1024-point response, the plot data files and the start of the viewer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "console/console.hpp"

namespace response {

inline constexpr int32_t kTransformLength = 1024;
using TransformArray = std::array<float, kTransformLength>;

// Starts the viewer on one plot ("LINPLOT", "LOGPLOT" or "PHAPLOT") and
// waits for it to end.
using ViewerStart = std::function<void(const std::string& plot_name)>;

// The real viewer: GRAPH, looked up beside this program and on PATH. A
// viewer ended by Ctrl-C ends the dialogue by console::EndedBySignal.
ViewerStart graph_viewer();

// The two programs differ in one point of the stage: dravon does not clear
// the screen before the linear plot when both magnitude plots are shown,
// and it takes Pmax over all 1024 bins.
enum class StageFlavour { Narvok, Dravon };

struct PlotChoices {
  int32_t plot_type = 4;       // 1 magnitude, 2 phase, 3 both, 4 none (others: as 1)
  int32_t magnitude_type = 2;  // 1 linear, 2 logarithmic, 3 both (others: as 2)
};

// re(1..n) holds the coefficients, im(1..n) zeros (positions counted from
// 1, stored from index 0). Both arrays are overwritten.
void run_plot_stage(console::Console& console, const PlotChoices& choices, StageFlavour flavour, int32_t n,
                    TransformArray& re, TransformArray& im, const ViewerStart& viewer);

}  // namespace response
