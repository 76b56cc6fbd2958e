#include "graph/text_plot.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace graph {
namespace {

// Point k sits at (k/512) of the way across, i.e. at this many column
// widths from the left edge of the plot area (0 .. kPlotCols-1).
double column_position(int32_t k) {
  return static_cast<double>(k) * (kPlotCols - 1) / (kPointCount - 1);
}

// Value v sits this many row heights below the top of the plot area
// (0 .. kPlotRows-1), clamped to the frame.
double row_position(double v, const Axis& y) {
  const double t = (y.hi - v) / (y.hi - y.lo);
  return std::clamp(t, 0.0, 1.0) * (kPlotRows - 1);
}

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
  for (char ch : text) {
    if (col >= kScreenCols) break;
    if (col >= 0) {
      const auto c = static_cast<unsigned char>(ch);
      // Only printable ASCII reaches the screen; a name in another
      // encoding shows as '?' rather than as broken cells.
      grid[row][col] = (c >= 0x20 && c < 0x7F) ? char32_t{c} : U'?';
    }
    ++col;
  }
}

void put_centred(ScreenGrid& grid, int32_t row, int32_t left, int32_t width, std::string_view text) {
  const auto len = static_cast<int32_t>(std::min<std::size_t>(text.size(), width));
  put_text(grid, row, left + (width - len) / 2, text.substr(0, len));
}

void draw_frame(ScreenGrid& grid, const Pens& pens) {
  for (int32_t c = kFrameLeftCol + 1; c < kFrameRightCol; ++c) {
    grid[kFrameTopRow][c] = pens.horizontal;
    grid[kFrameBottomRow][c] = pens.horizontal;
  }
  for (int32_t r = kFrameTopRow + 1; r < kFrameBottomRow; ++r) {
    grid[r][kFrameLeftCol] = pens.vertical;
    grid[r][kFrameRightCol] = pens.vertical;
  }
  grid[kFrameTopRow][kFrameLeftCol] = pens.top_left;
  grid[kFrameTopRow][kFrameRightCol] = pens.top_right;
  grid[kFrameBottomRow][kFrameLeftCol] = pens.bottom_left;
  grid[kFrameBottomRow][kFrameRightCol] = pens.bottom_right;
}

void draw_ticks(ScreenGrid& grid, const Axis& y, const Pens& pens) {
  const Ticks yt = axis_ticks(y);
  for (int32_t i = 0; i < yt.count; ++i) {
    const double v = yt.value[static_cast<std::size_t>(i)];
    const int32_t row = kPlotTopRow + plot_row_of_value(v, y);
    grid[row][kFrameLeftCol] = pens.y_tick;
    const std::string label = tick_label(v, y);
    // Right-aligned with one blank before the frame; only a 9-character
    // label touches it.
    put_text(grid, row, std::max(0, kFrameLeftCol - 1 - static_cast<int32_t>(label.size())), label);
  }
  const Ticks xt = axis_ticks(kFrequencyAxis);
  for (int32_t i = 0; i < xt.count; ++i) {
    const double f = xt.value[static_cast<std::size_t>(i)];
    const auto col = kPlotLeftCol + static_cast<int32_t>(std::lround(f / kMaxFrequency * (kPlotCols - 1)));
    grid[kFrameBottomRow][col] = pens.x_tick;
    const std::string label = tick_label(f, kFrequencyAxis);
    put_text(grid, kXLabelRow, col - static_cast<int32_t>(label.size()) / 2, label);
  }
}

// The span of values one screen column (or dot column) has to show: the
// minimum to the maximum of the points it covers, widened to the midpoints
// towards the neighbouring columns' edge points. The widening joins the
// strokes of neighbouring columns where the curve moves fast, as a line
// through the points would; a narrow null or peak keeps its full depth.
template <std::size_t N>
struct ColumnSpans {
  std::array<float, N> lo{};
  std::array<float, N> hi{};
  std::array<bool, N> used{};
};

template <std::size_t N, typename ColumnOf>
ColumnSpans<N> column_spans(const Curve& curve, ColumnOf column_of) {
  ColumnSpans<N> s;
  std::array<float, N> first{};
  std::array<float, N> last{};
  for (int32_t k = 0; k < kPointCount; ++k) {
    const auto c = static_cast<std::size_t>(column_of(k));
    const float v = curve[static_cast<std::size_t>(k)];
    if (!s.used[c]) first[c] = s.lo[c] = s.hi[c] = v;
    s.lo[c] = std::min(s.lo[c], v);
    s.hi[c] = std::max(s.hi[c], v);
    last[c] = v;
    s.used[c] = true;
  }
  // Columns are monotone in k, so the next used column holds the next point.
  std::size_t previous = N;
  for (std::size_t c = 0; c < N; ++c) {
    if (!s.used[c]) continue;
    if (previous != N) {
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

// Plain mode: one '*' per cell from the column's maximum down to its minimum.
void draw_curve_ascii(ScreenGrid& grid, const Curve& curve, const Axis& y) {
  const auto s = column_spans<kPlotCols>(curve, plot_column_of_point);
  for (int32_t c = 0; c < kPlotCols; ++c) {
    const auto i = static_cast<std::size_t>(c);
    if (!s.used[i]) continue;
    const int32_t top = plot_row_of_value(s.hi[i], y);
    const int32_t bottom = plot_row_of_value(s.lo[i], y);
    for (int32_t r = top; r <= bottom; ++r) grid[kPlotTopRow + r][kPlotLeftCol + c] = U'*';
  }
}

// Braille mode: cells of 2 x 4 dots, U+2800 plus one bit per dot.
constexpr int32_t kDotsAcross = 2;
constexpr int32_t kDotsDown = 4;
constexpr int32_t kDotCols = kPlotCols * kDotsAcross;

constexpr std::array<std::array<uint8_t, kDotsDown>, kDotsAcross> kBrailleBit{{
    {0x01, 0x02, 0x04, 0x40},  // left dot column, top to bottom
    {0x08, 0x10, 0x20, 0x80},  // right dot column
}};

void draw_curve_braille(ScreenGrid& grid, const Curve& curve, const Axis& y) {
  const auto s = column_spans<kDotCols>(curve, [](int32_t k) {
    return sub_cell(column_position(k), kDotsAcross, kPlotCols);
  });
  std::array<std::array<uint8_t, kPlotCols>, kPlotRows> bits{};
  for (int32_t d = 0; d < kDotCols; ++d) {
    const auto i = static_cast<std::size_t>(d);
    if (!s.used[i]) continue;
    const int32_t top = sub_cell(row_position(s.hi[i], y), kDotsDown, kPlotRows);
    const int32_t bottom = sub_cell(row_position(s.lo[i], y), kDotsDown, kPlotRows);
    for (int32_t r = top; r <= bottom; ++r) {
      bits[static_cast<std::size_t>(r / kDotsDown)][static_cast<std::size_t>(d / kDotsAcross)] |=
          kBrailleBit[static_cast<std::size_t>(d % kDotsAcross)][static_cast<std::size_t>(r % kDotsDown)];
    }
  }
  for (int32_t r = 0; r < kPlotRows; ++r) {
    for (int32_t c = 0; c < kPlotCols; ++c) {
      const uint8_t b = bits[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (b != 0) grid[kPlotTopRow + r][kPlotLeftCol + c] = U'\u2800' + b;
    }
  }
}

}  // namespace

int32_t plot_column_of_point(int32_t k) {
  return static_cast<int32_t>(std::floor(column_position(k) + 0.5));
}

int32_t plot_row_of_value(double v, const Axis& y) {
  return static_cast<int32_t>(std::floor(row_position(v, y) + 0.5));
}

ScreenGrid render_screen(const PlotDescription& plot, const Curve& curve, Glyphs glyphs) {
  ScreenGrid grid;
  for (auto& row : grid) row.fill(U' ');
  const Pens& pens = glyphs == Glyphs::Ascii ? kAsciiPens : kBoxPens;

  put_centred(grid, kTitleRow, 0, kScreenCols, plot.title);
  draw_frame(grid, pens);
  draw_ticks(grid, plot.y, pens);
  put_centred(grid, kXTitleRow, kPlotLeftCol, kPlotCols, "normalised frequency (f/fs)");
  if (glyphs == Glyphs::Ascii) {
    draw_curve_ascii(grid, curve, plot.y);
  } else {
    draw_curve_braille(grid, curve, plot.y);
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
  lines.reserve(kScreenRows);
  for (const auto& row : grid) {
    int32_t end = kScreenCols;
    while (end > 0 && row[static_cast<std::size_t>(end - 1)] == U' ') --end;
    std::string line;
    for (int32_t c = 0; c < end; ++c) line += utf8(row[static_cast<std::size_t>(c)]);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace graph
