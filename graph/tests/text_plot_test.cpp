#include "graph/text_plot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graph/tests/curves.hpp"

namespace graph {
namespace {

using testing::flat;

ScreenGrid draw(const std::string& name, const Curve& c, Glyphs g = Glyphs::Ascii) {
  return render_screen(describe_plot(name, c), c, g);
}

// The text of a screen row between two columns (inclusive), ASCII cells only.
std::string cells(const ScreenGrid& g, int32_t row, int32_t from, int32_t to) {
  std::string s;
  for (int32_t c = from; c <= to; ++c) s += static_cast<char>(g[row][c] < 0x80 ? g[row][c] : '#');
  return s;
}

// Rows (0 = top of the plot area) of the curve cells in plot column c.
std::vector<int32_t> curve_rows(const ScreenGrid& g, int32_t c, char32_t mark = U'*') {
  std::vector<int32_t> rows;
  for (int32_t r = 0; r < kPlotRows; ++r) {
    const char32_t cell = g[kPlotTopRow + r][kPlotLeftCol + c];
    if (mark == U'*' ? cell == U'*' : (cell >= 0x2801 && cell <= 0x28FF)) rows.push_back(r);
  }
  return rows;
}

TEST(TextPlot, PointsMapToTheNearestColumnWithTicksOnWholeColumns) {
  EXPECT_EQ(plot_column_of_point(0), 0);
  EXPECT_EQ(plot_column_of_point(512), kPlotCols - 1);
  EXPECT_EQ(plot_column_of_point(256), 30);  // f = 0.25
  EXPECT_EQ(plot_column_of_point(102), 12);  // f just below 0.1
  // Every column covers at least 8 of the 513 points, none is left empty.
  std::vector<int> covered(kPlotCols, 0);
  for (int32_t k = 0; k < kPointCount; ++k) ++covered[static_cast<std::size_t>(plot_column_of_point(k))];
  for (int32_t c = 0; c < kPlotCols; ++c) EXPECT_GE(covered[static_cast<std::size_t>(c)], 4) << c;
}

TEST(TextPlot, FrameTitleAndFrequencyAxis) {
  const ScreenGrid g = draw("LINPLOT", flat(0.5f));
  EXPECT_EQ(cells(g, kFrameTopRow, kFrameLeftCol, kFrameRightCol), "+" + std::string(kPlotCols, '-') + "+");
  for (int32_t r = kPlotTopRow; r < kFrameBottomRow; ++r) {
    EXPECT_TRUE(g[r][kFrameLeftCol] == U'|' || g[r][kFrameLeftCol] == U'+') << r;
    EXPECT_EQ(g[r][kFrameRightCol], U'|') << r;
  }
  // Frequency ticks every 12 columns (0.1), labels centred under them.
  std::string bottom(kPlotCols, '-');
  for (int32_t c = 0; c < kPlotCols; c += 12) bottom[static_cast<std::size_t>(c)] = '+';
  EXPECT_EQ(cells(g, kFrameBottomRow, kPlotLeftCol, kPlotLeftCol + kPlotCols - 1), bottom);
  EXPECT_EQ(cells(g, kXLabelRow, kPlotLeftCol - 1, kFrameRightCol),
            "0.0         0.1         0.2         0.3         0.4         0.5");
  EXPECT_NE(cells(g, kXTitleRow, 0, 79).find("normalised frequency (f/fs)"), std::string::npos);
  EXPECT_NE(cells(g, kTitleRow, 0, 79).find("LINPLOT: normalised squared magnitude"), std::string::npos);
  // Row 24 is left for the key prompt.
  EXPECT_EQ(cells(g, kPromptRow, 0, 79), std::string(80, ' '));
}

TEST(TextPlot, ValueTicksOfTheThreeRangesSitOnTheirRows) {
  struct Case {
    const char* name;
    float value;
    std::vector<std::pair<int32_t, std::string>> row_labels;  // plot row, label
  };
  const std::vector<Case> cases = {
      // 18 row steps over the range: 1.0 at the top, 0.0 at the bottom.
      {"LINPLOT", 0.5f, {{0, "1.0"}, {4, "0.8"}, {7, "0.6"}, {11, "0.4"}, {14, "0.2"}, {18, "0.0"}}},
      {"LOGPLOT", -3.0f, {{0, "0"}, {3, "-10"}, {5, "-20"}, {8, "-30"}, {10, "-40"}, {18, "-70"}}},
      {"PHAPLOT", 0.0f, {{0, "90"}, {3, "60"}, {6, "30"}, {9, "0"}, {12, "-30"}, {18, "-90"}}},
  };
  for (const Case& c : cases) {
    const ScreenGrid g = draw(c.name, flat(c.value));
    for (const auto& [row, label] : c.row_labels) {
      const int32_t r = kPlotTopRow + row;
      EXPECT_EQ(cells(g, r, 0, kFrameLeftCol), std::string(8 - label.size(), ' ') + label + " +")
          << c.name << " row " << row;
    }
  }
}

TEST(TextPlot, FlatLineIsOneRowAcrossEveryColumn) {
  const ScreenGrid g = draw("LINPLOT", flat(0.5f));
  for (int32_t c = 0; c < kPlotCols; ++c) EXPECT_EQ(curve_rows(g, c), std::vector<int32_t>{9}) << c;
}

// A one-point null at f = 0.25 must survive the reduction to 61 columns:
// its column spans the whole height, every other one stays at the top.
TEST(TextPlot, SinglePointNotchKeepsItsFullDepth) {
  Curve c = flat(1.0f);
  c[256] = 0.0f;
  const ScreenGrid g = draw("LINPLOT", c);
  std::vector<int32_t> full;
  for (int32_t r = 0; r < kPlotRows; ++r) full.push_back(r);
  for (int32_t col = 0; col < kPlotCols; ++col) {
    EXPECT_EQ(curve_rows(g, col), col == 30 ? full : std::vector<int32_t>{0}) << col;
  }
  // A small passband ripple (one point 0.1 low) still shows as a two-row stroke.
  Curve ripple = flat(1.0f);
  ripple[400] = 0.9f;
  EXPECT_EQ(curve_rows(draw("LINPLOT", ripple), plot_column_of_point(400)), (std::vector<int32_t>{0, 1, 2}));
}

// A ramp from -70 dB to 0 dB: the columns climb without gaps from the
// bottom row to the top row.
TEST(TextPlot, RampClimbsContinuouslyFromBottomToTop) {
  Curve c;
  for (int32_t k = 0; k < kPointCount; ++k) c[static_cast<std::size_t>(k)] = -70.0f + 70.0f * k / 512.0f;
  const ScreenGrid g = draw("LOGPLOT", c);
  int32_t previous_top = kPlotRows;
  std::vector<bool> seen(kPlotRows, false);
  for (int32_t col = 0; col < kPlotCols; ++col) {
    const std::vector<int32_t> rows = curve_rows(g, col);
    ASSERT_FALSE(rows.empty()) << col;
    EXPECT_EQ(rows.back() - rows.front() + 1, static_cast<int32_t>(rows.size())) << col;  // contiguous
    EXPECT_LE(rows.front(), previous_top) << col;
    EXPECT_LE(rows.back(), previous_top) << col;  // no gap to the previous column
    previous_top = rows.front();
    for (int32_t r : rows) seen[static_cast<std::size_t>(r)] = true;
  }
  EXPECT_EQ(curve_rows(g, 0).back(), kPlotRows - 1);
  EXPECT_EQ(curve_rows(g, kPlotCols - 1).front(), 0);
  for (int32_t r = 0; r < kPlotRows; ++r) EXPECT_TRUE(seen[static_cast<std::size_t>(r)]) << r;
}

// A jump from 0 to 1 exactly between columns 29 and 30 (point 252 is the
// first of column 30): the two strokes meet halfway, so the edge shows as
// one unbroken line over the whole height.
TEST(TextPlot, SteepEdgeBetweenColumnsIsJoined) {
  Curve c = flat(0.0f);
  for (int32_t k = 252; k < kPointCount; ++k) c[static_cast<std::size_t>(k)] = 1.0f;
  ASSERT_EQ(plot_column_of_point(251), 29);
  ASSERT_EQ(plot_column_of_point(252), 30);
  const ScreenGrid g = draw("LINPLOT", c);
  std::vector<int32_t> lower_half;
  std::vector<int32_t> upper_half;
  for (int32_t r = 9; r < kPlotRows; ++r) lower_half.push_back(r);
  for (int32_t r = 0; r <= 9; ++r) upper_half.push_back(r);
  EXPECT_EQ(curve_rows(g, 29), lower_half);
  EXPECT_EQ(curve_rows(g, 30), upper_half);
  EXPECT_EQ(curve_rows(g, 28), std::vector<int32_t>{18});
  EXPECT_EQ(curve_rows(g, 31), std::vector<int32_t>{0});
}

TEST(TextPlot, BrailleModeDrawsTheSameCellsWithDots) {
  const ScreenGrid g = draw("LINPLOT", flat(0.5f), Glyphs::Braille);
  EXPECT_EQ(g[kFrameTopRow][kFrameLeftCol], U'\u250C');
  EXPECT_EQ(g[kFrameBottomRow][kFrameRightCol], U'\u2518');
  // 0.5 lies on the third dot row of plot row 9: dots 3 and 6 (0x04 | 0x20).
  // The first cell holds only its right dot column (the left one is the
  // frame side of point 0).
  EXPECT_EQ(g[kPlotTopRow + 9][kPlotLeftCol], U'\u2820');
  for (int32_t c = 1; c < kPlotCols; ++c) EXPECT_EQ(g[kPlotTopRow + 9][kPlotLeftCol + c], U'\u2824') << c;
  for (int32_t c = 0; c < kPlotCols; ++c) EXPECT_EQ(curve_rows(g, c, U'\u2800'), std::vector<int32_t>{9});

  Curve notch = flat(1.0f);
  notch[256] = 0.0f;
  const ScreenGrid n = draw("LINPLOT", notch, Glyphs::Braille);
  EXPECT_EQ(curve_rows(n, 30, U'\u2800').size(), static_cast<std::size_t>(kPlotRows));
  EXPECT_EQ(curve_rows(n, 29, U'\u2800'), std::vector<int32_t>{0});
}

TEST(TextPlot, GridLinesAreUtf8WithoutTrailingBlanks) {
  const std::vector<std::string> ascii = grid_lines(draw("LINPLOT", flat(0.5f)));
  ASSERT_EQ(ascii.size(), static_cast<std::size_t>(kScreenRows));
  EXPECT_EQ(ascii[kFrameTopRow].size(), static_cast<std::size_t>(kFrameRightCol + 1));
  EXPECT_TRUE(ascii[kPromptRow].empty());
  const std::vector<std::string> braille = grid_lines(draw("LINPLOT", flat(0.5f), Glyphs::Braille));
  EXPECT_EQ(braille[kFrameTopRow].substr(kFrameLeftCol, 3), "\xE2\x94\x8C");  // U+250C
  EXPECT_EQ(utf8(U'\u2824'), "\xE2\xA0\xA4");
  EXPECT_EQ(utf8(U'A'), "A");
  EXPECT_EQ(utf8(U'\u00B0'), "\xC2\xB0");
}

// Larger screens get more plot rows and columns, smaller ones fewer, with
// the same rows above and below the plot area; ticks thin out where the
// rows or columns get too few for every label.
// A title wider than a small screen is shortened at a word, never cut in
// the middle of one nor left with an open parenthesis.
TEST(TextPlot, ATitleTooWideEndsAtAWord) {
  const Curve c = flat(-3.0f);
  PlotDescription plot = describe_plot("LOGPLOT", c);
  plot.title = "filter.sos: Chebyshev lowpass, order 5 (3 sections)";
  struct Case {
    int32_t cols;
    std::string title;
  };
  const std::vector<Case> cases = {
      {80, "filter.sos: Chebyshev lowpass, order 5 (3 sections)"},
      {52, "filter.sos: Chebyshev lowpass, order 5 (3 sections)"},
      {50, "filter.sos: Chebyshev lowpass, order 5"},
      {40, "filter.sos: Chebyshev lowpass, order 5"},
  };
  for (const Case& t : cases) {
    const ScreenGrid g = render_screen(plot, c, Glyphs::Ascii, {t.cols, 15});
    std::string row = cells(g, kTitleRow, 0, t.cols - 1);
    row.erase(row.find_last_not_of(' ') + 1);
    row.erase(0, row.find_first_not_of(' '));
    EXPECT_EQ(row, t.title) << t.cols;
  }
}

TEST(TextPlot, TheFrameFitsTheScreenWithReadableTicks) {
  struct Case {
    ScreenSize size;
    int32_t plot_cols, plot_rows;
  };
  const std::vector<Case> cases = {
      {{80, 25}, 61, 19},   {{40, 12}, 21, 6},        {{50, 15}, 31, 9},
      {{160, 50}, 141, 44}, {{1000, 1000}, 241, 194},
  };
  Curve ramp;
  for (int32_t k = 0; k < kPointCount; ++k) ramp[static_cast<std::size_t>(k)] = -70.0f + 70.0f * k / 512.0f;
  for (const Case& c : cases) {
    const std::string where = std::to_string(c.size.cols) + "x" + std::to_string(c.size.rows);
    const Layout l = screen_layout(c.size);
    EXPECT_EQ(l.plot_cols, c.plot_cols) << where;
    EXPECT_EQ(l.plot_rows, c.plot_rows) << where;
    const ScreenGrid g = render_screen(describe_plot("LOGPLOT", ramp), ramp, Glyphs::Ascii, c.size);
    ASSERT_EQ(static_cast<int32_t>(g.size()), l.size.rows) << where;
    EXPECT_EQ(cells(g, kFrameTopRow, kFrameLeftCol, l.frame_right_col),
              "+" + std::string(static_cast<std::size_t>(l.plot_cols), '-') + "+")
        << where;
    EXPECT_EQ(l.prompt_row, l.size.rows - 1) << where;
    EXPECT_EQ(l.frame_bottom_row, l.size.rows - 4) << where;
    // Every column of the ramp is drawn; the curve spans bottom to top.
    std::vector<bool> rows_seen(static_cast<std::size_t>(l.plot_rows), false);
    for (int32_t col = 0; col < l.plot_cols; ++col) {
      bool any = false;
      for (int32_t r = 0; r < l.plot_rows; ++r) {
        if (g[static_cast<std::size_t>(kPlotTopRow + r)][static_cast<std::size_t>(kPlotLeftCol + col)] ==
            U'*') {
          any = true;
          rows_seen[static_cast<std::size_t>(r)] = true;
        }
      }
      EXPECT_TRUE(any) << where << " column " << col;
    }
    EXPECT_EQ(std::count(rows_seen.begin(), rows_seen.end(), true), l.plot_rows) << where;
    // Labelled value rows stand at least two rows apart, 0 dB always among
    // them; frequency labels do not run into each other.
    std::vector<int32_t> labelled;
    for (int32_t r = kPlotTopRow; r < l.frame_bottom_row + 1; ++r) {
      if (g[static_cast<std::size_t>(r)][kFrameLeftCol] == U'+' && r != kFrameTopRow &&
          r != l.frame_bottom_row) {
        labelled.push_back(r);
      }
    }
    ASSERT_GE(labelled.size(), 2u) << where;
    EXPECT_EQ(labelled.front(), kPlotTopRow) << where;
    for (std::size_t i = 1; i < labelled.size(); ++i) EXPECT_GE(labelled[i] - labelled[i - 1], 2) << where;
    const std::string labels = cells(g, l.x_label_row, 0, l.size.cols - 1);
    EXPECT_NE(labels.find("0.0"), std::string::npos) << where;
    EXPECT_NE(labels.find("0.5"), std::string::npos) << where;
    EXPECT_EQ(labels.find("0.10.2"), std::string::npos) << where;
  }
}

// The phase folded into -90..90 jumps across the plot at each wrap: the
// curve breaks there instead of drawing a stroke over the whole height,
// in both glyph modes. Other plots keep joining steep stretches.
TEST(TextPlot, PhaseCurveBreaksAtItsWraps) {
  // From -89 rising to about +64 by point 255, then from -89 again: one wrap.
  Curve phase;
  for (int32_t k = 0; k < kPointCount; ++k) {
    phase[static_cast<std::size_t>(k)] =
        static_cast<float>(k < 256 ? -89.0 + 0.6 * k : -89.0 + 0.3 * (k - 256));
  }
  for (const Glyphs glyphs : {Glyphs::Ascii, Glyphs::Braille}) {
    const char32_t mark = glyphs == Glyphs::Ascii ? U'*' : U'\u2800';
    const ScreenGrid g = render_screen(describe_plot("PHAPLOT", phase), phase, glyphs);
    for (int32_t c = 0; c < kPlotCols; ++c) {
      EXPECT_LT(curve_rows(g, c, mark).size(), 8u) << "column " << c;
    }
    const ScreenGrid joined = render_screen(describe_plot("OTHER", phase), phase, glyphs);
    std::size_t tallest = 0;
    for (int32_t c = 0; c < kPlotCols; ++c) tallest = std::max(tallest, curve_rows(joined, c, mark).size());
    EXPECT_GE(tallest, 8u);
  }
}

}  // namespace
}  // namespace graph
