// The plot on the text screen, drawn into a grid of characters. The frame
// fits the screen: the standard 80 x 25 screen, or the size of the
// terminal GRAPH draws on.
//
// Layout of the standard screen (rows and columns from 0):
//   row 0          title, centred
//   row 1          top of the frame
//   rows 2..20     the plot area, value hi at row 2 down to lo at row 20
//   row 21         bottom of the frame, with the frequency ticks
//   row 22         frequency tick labels 0.0 .. 0.5
//   row 23         "normalised frequency (f/fs)"
//   row 24         left free for the key prompt
//   columns 0..7   value tick labels, right-aligned (0..8 for the widest)
//   column 9 / 71  left and right side of the frame
//   columns 10..70 the plot area, 61 columns: one every 1/120 of the sampling
//                  frequency, so the ticks 0.1 apart fall 12 columns apart
// Other sizes keep the rows above and below the plot area and the columns
// left of it; the plot area takes the rest, its width rounded down to
// 1 + a multiple of 10 columns so the ticks of 0.1 fall on whole columns.
// Where the rows or columns get too few for every tick label, only every
// 2nd, 5th, 10th, ... tick is drawn, so labels never touch.
//
// A plot whose values wrap around their range (the phase) is broken at
// each wrap instead of joined by a stroke over the whole height.
//
// The points are reduced to the plot's columns by giving every column the
// span from the minimum to the maximum of the points it covers, so a
// one-point null or a small ripple still shows. In braille mode each cell
// holds 2 x 4 dots and the same reduction runs on the finer dot grid.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graph/plot_axes.hpp"
#include "graph/plot_data.hpp"

namespace graph {

struct ScreenSize {
  int32_t cols = 80;
  int32_t rows = 25;
};

inline constexpr ScreenSize kStandardScreen{80, 25};
// The smallest screen with a readable plot: six plot rows, 21 columns.
inline constexpr ScreenSize kMinimumScreen{40, 12};
// A larger screen keeps its frame at this size: finer than the data.
inline constexpr ScreenSize kMaximumScreen{260, 200};

bool fits_a_plot(ScreenSize size);

// Where the parts of the plot go on a screen of a given size (clamped to
// kMaximumScreen; at least kMinimumScreen).
struct Layout {
  ScreenSize size;
  int32_t plot_rows = 0;
  int32_t plot_cols = 0;
  int32_t frame_bottom_row = 0;
  int32_t x_label_row = 0;
  int32_t x_title_row = 0;
  int32_t prompt_row = 0;
  int32_t frame_right_col = 0;
};
Layout screen_layout(ScreenSize size);

// The rows and columns that are the same on every screen, and those of
// the standard screen.
inline constexpr int32_t kTitleRow = 0;
inline constexpr int32_t kFrameTopRow = 1;
inline constexpr int32_t kPlotTopRow = 2;
inline constexpr int32_t kFrameLeftCol = 9;
inline constexpr int32_t kPlotLeftCol = 10;

inline constexpr int32_t kScreenRows = kStandardScreen.rows;
inline constexpr int32_t kScreenCols = kStandardScreen.cols;
inline constexpr int32_t kPlotRows = 19;
inline constexpr int32_t kFrameBottomRow = kPlotTopRow + kPlotRows;  // 21
inline constexpr int32_t kXLabelRow = kFrameBottomRow + 1;           // 22
inline constexpr int32_t kXTitleRow = kXLabelRow + 1;                // 23
inline constexpr int32_t kPromptRow = kScreenRows - 1;               // 24
inline constexpr int32_t kPlotCols = 61;
inline constexpr int32_t kFrameRightCol = kPlotLeftCol + kPlotCols;  // 71

// Screen cells as Unicode code points, grid[row][column]; plain mode uses
// ASCII only.
using ScreenGrid = std::vector<std::vector<char32_t>>;

enum class Glyphs {
  Ascii,    // "+-|*": works everywhere
  Braille,  // box-drawing frame and braille dots, for UTF-8 terminals
};

// Plot column (0..kPlotCols-1) of point k (0..512) of a plot file on the
// standard screen: the nearest column to the point's frequency.
int32_t plot_column_of_point(int32_t k);

// Plot row (0 = top, kPlotRows-1 = bottom) nearest to value v on the axis,
// on the standard screen.
int32_t plot_row_of_value(double v, const Axis& y);

// The curve's values lie evenly over plot.x, the first at x.lo.
ScreenGrid render_screen(const PlotDescription& plot, std::span<const float> values, Glyphs glyphs,
                         ScreenSize size = kStandardScreen);

// A title, label or note at most `width` characters wide: one wider loses
// whole words from its end (and a parenthesis they would leave open);
// only a single word wider than that is cut.
std::string fitted_title(std::string_view title, int32_t width);

// The grid as screen lines in UTF-8, trailing blanks removed.
std::vector<std::string> grid_lines(const ScreenGrid& grid);

// One code point in UTF-8.
std::string utf8(char32_t c);

}  // namespace graph
