#include "graph/text_plot.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace graph {
namespace {

// Point k of n sits at k/(n-1) of the way across, i.e. at this many column
// widths from the left edge of the plot area (0 .. cols-1).
double column_position(int32_t k, int32_t n, int32_t cols) {
  if (n < 2) return 0.0;  // one point: at the left edge
  return static_cast<double>(k) * (cols - 1) / (n - 1);
}

// Value v sits this many row heights below the top of the plot area
// (0 .. rows-1), clamped to the frame.
double row_position(double v, const Axis& y, int32_t rows) {
  const double t = (y.hi - v) / (y.hi - y.lo);
  // A position that is not a number (a value or an axis beyond double's
  // range) must never reach a cell index: it goes to the top.
  if (!(t >= 0.0)) return 0.0;
  return std::min(t, 1.0) * (rows - 1);
}

int32_t nearest(double position) { return static_cast<int32_t>(std::floor(position + 0.5)); }

// The sub-cell index of a position on a grid with n dots per cell, chosen
// so that dot / n is the nearest cell: floor(n p + n/2) / n == floor(p + 1/2).
// Braille and plain mode therefore put a value in the same cell.
int32_t sub_cell(double position, int32_t n, int32_t cells) {
  const auto dot = static_cast<int32_t>(std::floor(position * n + 0.5 * n));
  return std::clamp(dot, 0, cells * n - 1);
}

struct Pens {
  char32_t horizontal, vertical, top_left, top_right, bottom_left, bottom_right;
  char32_t y_tick, x_tick;
};

constexpr Pens kAsciiPens{U'-', U'|', U'+', U'+', U'+', U'+', U'+', U'+'};
constexpr Pens kBoxPens{U'\u2500', U'\u2502', U'\u250C', U'\u2510',
                        U'\u2514', U'\u2518', U'\u2524', U'\u252C'};

void put_text(ScreenGrid& grid, int32_t row, int32_t col, std::string_view text) {
  auto& cells = grid[static_cast<std::size_t>(row)];
  for (char ch : text) {
    if (col >= static_cast<int32_t>(cells.size())) break;
    if (col >= 0) {
      const auto c = static_cast<unsigned char>(ch);
      // Only printable ASCII reaches the screen; a name in another
      // encoding shows as '?' rather than as broken cells.
      cells[static_cast<std::size_t>(col)] = (c >= 0x20 && c < 0x7F) ? char32_t{c} : U'?';
    }
    ++col;
  }
}

void put_centred(ScreenGrid& grid, int32_t row, int32_t left, int32_t width, std::string_view text) {
  const auto len = static_cast<int32_t>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(width)));
  put_text(grid, row, left + (width - len) / 2, text.substr(0, static_cast<std::size_t>(len)));
}

void set(ScreenGrid& grid, int32_t row, int32_t col, char32_t c) {
  grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = c;
}

void draw_frame(ScreenGrid& grid, const Layout& l, const Pens& pens) {
  for (int32_t c = kFrameLeftCol + 1; c < l.frame_right_col; ++c) {
    set(grid, kFrameTopRow, c, pens.horizontal);
    set(grid, l.frame_bottom_row, c, pens.horizontal);
  }
  for (int32_t r = kFrameTopRow + 1; r < l.frame_bottom_row; ++r) {
    set(grid, r, kFrameLeftCol, pens.vertical);
    set(grid, r, l.frame_right_col, pens.vertical);
  }
  set(grid, kFrameTopRow, kFrameLeftCol, pens.top_left);
  set(grid, kFrameTopRow, l.frame_right_col, pens.top_right);
  set(grid, l.frame_bottom_row, kFrameLeftCol, pens.bottom_left);
  set(grid, l.frame_bottom_row, l.frame_right_col, pens.bottom_right);
}

// Every how many ticks one is drawn, so that neighbouring drawn ticks lie
// at least `room` cells apart when one tick interval is `spacing` cells.
// Thinned ticks stay at round values: multiples of 2, 5, 10, ... steps.
int32_t tick_stride(double spacing, double room) {
  for (int32_t m : {1, 2, 5, 10, 20, 50, 100}) {
    if (spacing * m >= room) return m;
  }
  return 1000;
}

bool takes_tick(double v, const Axis& axis, int32_t stride) {
  const double k = std::round(v / axis.step);
  return std::fmod(std::fabs(k), static_cast<double>(stride)) == 0.0;
}

// Ticks of a logarithmic frequency axis lie unevenly: each is drawn when
// its label keeps a blank to the label drawn before it.
void draw_log_ticks(ScreenGrid& grid, const Layout& l, const Axis& x, const Pens& pens) {
  const Ticks xt = log_axis_ticks(x);
  int32_t free_from = 0;
  for (int32_t i = 0; i < xt.count; ++i) {
    const double f = xt.value[static_cast<std::size_t>(i)];
    const auto col =
        kPlotLeftCol + static_cast<int32_t>(std::lround((f - x.lo) / (x.hi - x.lo) * (l.plot_cols - 1)));
    const std::string label = log_tick_label(f);
    const int32_t start = col - static_cast<int32_t>(label.size()) / 2;
    if (start < free_from) continue;
    set(grid, l.frame_bottom_row, col, pens.x_tick);
    put_text(grid, l.x_label_row, start, label);
    free_from = start + static_cast<int32_t>(label.size()) + 1;
  }
}

void draw_ticks(ScreenGrid& grid, const Layout& l, const PlotDescription& plot, const Pens& pens) {
  const Axis& y = plot.y;
  const Ticks yt = axis_ticks(y);
  const int32_t y_stride = tick_stride((l.plot_rows - 1) * y.step / (y.hi - y.lo), 2.0);
  for (int32_t i = 0; i < yt.count; ++i) {
    const double v = yt.value[static_cast<std::size_t>(i)];
    if (!takes_tick(v, y, y_stride)) continue;
    const int32_t row = kPlotTopRow + nearest(row_position(v, y, l.plot_rows));
    set(grid, row, kFrameLeftCol, pens.y_tick);
    const std::string label = tick_label(v, y);
    // Right-aligned with one blank before the frame; only a 9-character
    // label touches it.
    put_text(grid, row, std::max(0, kFrameLeftCol - 1 - static_cast<int32_t>(label.size())), label);
  }
  const Axis& x = plot.x;
  if (plot.x_log) {
    draw_log_ticks(grid, l, x, pens);
    return;
  }
  const Ticks xt = axis_ticks(x);
  std::size_t widest = 0;
  for (int32_t i = 0; i < xt.count; ++i) {
    widest = std::max(widest, tick_label(xt.value[static_cast<std::size_t>(i)], x).size());
  }
  const int32_t x_stride =
      tick_stride((l.plot_cols - 1) * x.step / (x.hi - x.lo), static_cast<double>(widest + 1));
  for (int32_t i = 0; i < xt.count; ++i) {
    const double f = xt.value[static_cast<std::size_t>(i)];
    if (!takes_tick(f, x, x_stride)) continue;
    const auto col =
        kPlotLeftCol + static_cast<int32_t>(std::lround((f - x.lo) / (x.hi - x.lo) * (l.plot_cols - 1)));
    set(grid, l.frame_bottom_row, col, pens.x_tick);
    const std::string label = tick_label(f, x);
    put_text(grid, l.x_label_row, col - static_cast<int32_t>(label.size()) / 2, label);
  }
}

// The span of values one screen column (or dot column) has to show: the
// minimum to the maximum of the points it covers, widened to the midpoints
// towards the neighbouring columns' edge points. The widening joins the
// strokes of neighbouring columns where the curve moves fast, as a line
// through the points would; a narrow null or peak keeps its full depth.
struct ColumnSpans {
  explicit ColumnSpans(std::size_t n) : lo(n), hi(n), used(n, false) {}
  std::vector<float> lo;
  std::vector<float> hi;
  std::vector<bool> used;
};

// The spans of the points first..last-1, one unbroken stretch of the curve.
template <typename ColumnOf>
ColumnSpans column_spans(std::span<const float> values, std::size_t first_point, std::size_t end_point,
                         std::size_t columns, ColumnOf column_of) {
  ColumnSpans s(columns);
  std::vector<float> first(columns);
  std::vector<float> last(columns);
  for (std::size_t k = first_point; k < end_point; ++k) {
    const auto c = static_cast<std::size_t>(column_of(static_cast<int32_t>(k)));
    const float v = values[k];
    if (!s.used[c]) first[c] = s.lo[c] = s.hi[c] = v;
    s.lo[c] = std::min(s.lo[c], v);
    s.hi[c] = std::max(s.hi[c], v);
    last[c] = v;
    s.used[c] = true;
  }
  // Columns are monotone in k, so the next used column holds the next point.
  std::size_t previous = columns;
  for (std::size_t c = 0; c < columns; ++c) {
    if (!s.used[c]) continue;
    if (previous != columns) {
      const auto mid = static_cast<float>(0.5 * (static_cast<double>(last[previous]) + first[c]));
      s.lo[previous] = std::min(s.lo[previous], mid);
      s.hi[previous] = std::max(s.hi[previous], mid);
      s.lo[c] = std::min(s.lo[c], mid);
      s.hi[c] = std::max(s.hi[c], mid);
    }
    previous = c;
  }
  return s;
}

// The unbroken stretches of the curve as [first, end) point ranges: one
// for the whole curve, unless its values wrap and jump across the range.
std::vector<std::pair<std::size_t, std::size_t>> stretches(std::span<const float> values,
                                                           const PlotDescription& plot) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  const double jump = 0.5 * (plot.y.hi - plot.y.lo);
  std::size_t start = 0;
  for (std::size_t k = 1; k < values.size(); ++k) {
    if (plot.wraps && std::fabs(static_cast<double>(values[k]) - values[k - 1]) > jump) {
      out.emplace_back(start, k);
      start = k;
    }
  }
  out.emplace_back(start, values.size());
  return out;
}

// Plain mode: one '*' per cell from the column's maximum down to its minimum.
void draw_curve_ascii(ScreenGrid& grid, const Layout& l, std::span<const float> values,
                      const PlotDescription& plot) {
  const auto n = static_cast<int32_t>(values.size());
  const auto column_of = [&](int32_t k) { return nearest(column_position(k, n, l.plot_cols)); };
  for (const auto& [first, end] : stretches(values, plot)) {
    const ColumnSpans s = column_spans(values, first, end, static_cast<std::size_t>(l.plot_cols), column_of);
    for (int32_t c = 0; c < l.plot_cols; ++c) {
      const auto i = static_cast<std::size_t>(c);
      if (!s.used[i]) continue;
      const int32_t top = nearest(row_position(s.hi[i], plot.y, l.plot_rows));
      const int32_t bottom = nearest(row_position(s.lo[i], plot.y, l.plot_rows));
      for (int32_t r = top; r <= bottom; ++r) set(grid, kPlotTopRow + r, kPlotLeftCol + c, U'*');
    }
  }
}

// Braille mode: cells of 2 x 4 dots, U+2800 plus one bit per dot.
constexpr int32_t kDotsAcross = 2;
constexpr int32_t kDotsDown = 4;

constexpr std::array<std::array<uint8_t, kDotsDown>, kDotsAcross> kBrailleBit{{
    {0x01, 0x02, 0x04, 0x40},  // left dot column, top to bottom
    {0x08, 0x10, 0x20, 0x80},  // right dot column
}};

void draw_curve_braille(ScreenGrid& grid, const Layout& l, std::span<const float> values,
                        const PlotDescription& plot) {
  const auto n = static_cast<int32_t>(values.size());
  const int32_t dot_cols = l.plot_cols * kDotsAcross;
  const auto column_of = [&](int32_t k) {
    return sub_cell(column_position(k, n, l.plot_cols), kDotsAcross, l.plot_cols);
  };
  std::vector<std::vector<uint8_t>> bits(static_cast<std::size_t>(l.plot_rows),
                                         std::vector<uint8_t>(static_cast<std::size_t>(l.plot_cols), 0));
  for (const auto& [first, end] : stretches(values, plot)) {
    const ColumnSpans s = column_spans(values, first, end, static_cast<std::size_t>(dot_cols), column_of);
    for (int32_t d = 0; d < dot_cols; ++d) {
      const auto i = static_cast<std::size_t>(d);
      if (!s.used[i]) continue;
      const int32_t top = sub_cell(row_position(s.hi[i], plot.y, l.plot_rows), kDotsDown, l.plot_rows);
      const int32_t bottom = sub_cell(row_position(s.lo[i], plot.y, l.plot_rows), kDotsDown, l.plot_rows);
      for (int32_t r = top; r <= bottom; ++r) {
        bits[static_cast<std::size_t>(r / kDotsDown)][static_cast<std::size_t>(d / kDotsAcross)] |=
            kBrailleBit[static_cast<std::size_t>(d % kDotsAcross)][static_cast<std::size_t>(r % kDotsDown)];
      }
    }
  }
  for (int32_t r = 0; r < l.plot_rows; ++r) {
    for (int32_t c = 0; c < l.plot_cols; ++c) {
      const uint8_t b = bits[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (b != 0) set(grid, kPlotTopRow + r, kPlotLeftCol + c, U'\u2800' + b);
    }
  }
}

}  // namespace

// A title or label wider than the screen loses whole words from its end,
// and with them a parenthesis it would leave open ("order 5 (3 sections)"
// keeps "order 5"), rather than ending in the middle of a word. Only a
// single word wider than the screen is cut.
std::string fitted_title(std::string_view title, int32_t width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  if (title.size() <= w) return std::string(title);
  std::string_view cut = title.substr(0, w);
  if (title[w] != ' ') {
    const std::size_t blank = cut.rfind(' ');
    if (blank != std::string_view::npos) cut = cut.substr(0, blank);
  }
  const std::size_t open = cut.rfind('(');
  if (open != std::string_view::npos && open > 0 && cut.find(')', open) == std::string_view::npos) {
    cut = cut.substr(0, open);
  }
  while (!cut.empty() && (cut.back() == ' ' || cut.back() == ',' || cut.back() == ':' || cut.back() == ';')) {
    cut.remove_suffix(1);
  }
  if (cut.empty()) return std::string(title.substr(0, w));
  return std::string(cut);
}

bool fits_a_plot(ScreenSize size) {
  return size.cols >= kMinimumScreen.cols && size.rows >= kMinimumScreen.rows;
}

Layout screen_layout(ScreenSize size) {
  Layout l;
  l.size.cols = std::clamp(size.cols, kMinimumScreen.cols, kMaximumScreen.cols);
  l.size.rows = std::clamp(size.rows, kMinimumScreen.rows, kMaximumScreen.rows);
  // Below the plot area: the frame, the tick labels, the axis title and
  // the prompt row; right of it the frame and 8 free columns, as on the
  // standard screen.
  l.plot_rows = l.size.rows - kPlotTopRow - 4;
  l.plot_cols = 1 + 10 * ((l.size.cols - kPlotLeftCol - 10) / 10);
  l.frame_bottom_row = kPlotTopRow + l.plot_rows;
  l.x_label_row = l.frame_bottom_row + 1;
  l.x_title_row = l.x_label_row + 1;
  l.prompt_row = l.size.rows - 1;
  l.frame_right_col = kPlotLeftCol + l.plot_cols;
  return l;
}

int32_t plot_column_of_point(int32_t k) { return nearest(column_position(k, kPointCount, kPlotCols)); }

int32_t plot_row_of_value(double v, const Axis& y) { return nearest(row_position(v, y, kPlotRows)); }

ScreenGrid render_screen(const PlotDescription& plot, std::span<const float> values, Glyphs glyphs,
                         ScreenSize size) {
  const Layout l = screen_layout(size);
  ScreenGrid grid(static_cast<std::size_t>(l.size.rows),
                  std::vector<char32_t>(static_cast<std::size_t>(l.size.cols), U' '));
  const Pens& pens = glyphs == Glyphs::Ascii ? kAsciiPens : kBoxPens;

  put_centred(grid, kTitleRow, 0, l.size.cols, fitted_title(plot.title, l.size.cols));
  draw_frame(grid, l, pens);
  draw_ticks(grid, l, plot, pens);
  // Under the plot area; across the whole screen where that is too narrow.
  if (static_cast<int32_t>(plot.x_title.size()) <= l.plot_cols) {
    put_centred(grid, l.x_title_row, kPlotLeftCol, l.plot_cols, plot.x_title);
  } else {
    put_centred(grid, l.x_title_row, 0, l.size.cols, fitted_title(plot.x_title, l.size.cols));
  }
  if (values.size() < 2) return grid;
  if (glyphs == Glyphs::Ascii) {
    draw_curve_ascii(grid, l, values, plot);
  } else {
    draw_curve_braille(grid, l, values, plot);
  }
  return grid;
}

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::vector<std::string> grid_lines(const ScreenGrid& grid) {
  std::vector<std::string> lines;
  lines.reserve(grid.size());
  for (const auto& row : grid) {
    std::size_t end = row.size();
    while (end > 0 && row[end - 1] == U' ') --end;
    std::string line;
    for (std::size_t c = 0; c < end; ++c) line += utf8(row[c]);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace graph
