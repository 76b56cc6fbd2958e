#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graph/view_svg.hpp"

namespace graph {
namespace {

// The later files' curves in plain mode, each with its own character.
constexpr char32_t kFileMarks[] = {U'*', U'+', U'o', U'#', U'x', U'%'};

bool in_plot_area(const Layout& l, std::size_t r, std::size_t c) {
  const auto row = static_cast<int32_t>(r);
  const auto col = static_cast<int32_t>(c);
  return row >= kPlotTopRow && row < l.frame_bottom_row && col >= kPlotLeftCol && col < l.frame_right_col;
}

std::vector<float> as_floats(const std::vector<double>& v) {
  std::vector<float> f(v.size());
  for (std::size_t k = 0; k < v.size(); ++k) {
    f[k] = static_cast<float>(std::clamp(v[k], -3e38, 3e38));
  }
  return f;
}

// In plain mode the title's file names carry their curves' characters
// ("a.sos *, b.sos +: level in dB").
PlotDescription marked_title(const ViewSet& set, PlotDescription plot, Glyphs glyphs) {
  if (glyphs != Glyphs::Ascii || set.names.size() < 2) return plot;
  std::string names;
  std::string marked;
  for (std::size_t i = 0; i < set.names.size(); ++i) {
    names += (i == 0 ? "" : ", ") + set.names[i];
    marked +=
        (i == 0 ? "" : ", ") + set.names[i] + " " + static_cast<char>(kFileMarks[i % std::size(kFileMarks)]);
  }
  if (plot.title.compare(0, names.size(), names) == 0) plot.title = marked + plot.title.substr(names.size());
  return plot;
}

CellOwners no_owners(const ScreenGrid& grid) {
  CellOwners owners(grid.size());
  for (std::size_t r = 0; r < grid.size(); ++r) owners[r].assign(grid[r].size(), kNoFile);
  return owners;
}

// Each file's name in the title row belongs to its file.
void own_title_names(const ViewSet& set, OwnedScreen& screen) {
  if (set.names.size() < 2) return;
  const std::vector<char32_t>& row = screen.grid[static_cast<std::size_t>(kTitleRow)];
  std::size_t from = 0;
  for (std::size_t i = 0; i < set.names.size(); ++i) {
    const std::u32string name(set.names[i].begin(), set.names[i].end());
    const auto at =
        std::search(row.begin() + static_cast<std::ptrdiff_t>(from), row.end(), name.begin(), name.end());
    if (at == row.end() || name.empty()) return;
    const auto start = static_cast<std::size_t>(at - row.begin());
    for (std::size_t k = start; k < start + name.size(); ++k)
      screen.owners[kTitleRow][k] = static_cast<int16_t>(i);
    from = start + name.size();
  }
}

OwnedScreen curves_screen(const ViewSet& set, const Curves& c, Glyphs glyphs, ScreenSize size) {
  const Layout l = screen_layout(size);
  const PlotDescription plot = marked_title(set, c.plot, glyphs);
  OwnedScreen screen{render_screen(plot, as_floats(c.y.front()), glyphs, size), {}};
  ScreenGrid& grid = screen.grid;
  screen.owners = no_owners(grid);
  for (std::size_t r = 0; r < grid.size(); ++r) {
    for (std::size_t col = 0; col < grid[r].size(); ++col) {
      if (in_plot_area(l, r, col) && grid[r][col] != U' ') screen.owners[r][col] = 0;
    }
  }
  for (std::size_t i = 1; i < c.y.size(); ++i) {
    const ScreenGrid other = render_screen(plot, as_floats(c.y[i]), glyphs, size);
    const auto file = static_cast<int16_t>(i);
    for (std::size_t r = 0; r < grid.size(); ++r) {
      for (std::size_t col = 0; col < grid[r].size(); ++col) {
        if (!in_plot_area(l, r, col) || other[r][col] == U' ') continue;
        int16_t& owner = screen.owners[r][col];
        if (glyphs == Glyphs::Braille) {
          // Braille cells join by their dots.
          const char32_t mine = grid[r][col] == U' ' ? U'\u2800' : grid[r][col];
          grid[r][col] = U'\u2800' + ((mine - U'\u2800') | (other[r][col] - U'\u2800'));
          owner = owner == kNoFile || owner == file ? file : kSeveralFiles;
        } else if (grid[r][col] == U' ') {
          grid[r][col] = kFileMarks[i % std::size(kFileMarks)];
          owner = file;
        }
      }
    }
  }
  own_title_names(set, screen);
  return screen;
}

// A square region of the z plane drawn on a block of cells.
struct CellLens {
  std::complex<double> centre;
  double half_re = 1.0, half_im = 1.0;  // half the region's width and height
  int32_t col = 0, row = 0, cols = 1, rows = 1;

  // The cell of z: clamped to the block's edge when `clamp`, else only a
  // z within the region has one.
  std::optional<std::pair<std::size_t, std::size_t>> cell(std::complex<double> z, bool clamp) const {
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return std::nullopt;
    const double tx = 0.5 + 0.5 * (z.real() - centre.real()) / half_re;
    const double ty = 0.5 - 0.5 * (z.imag() - centre.imag()) / half_im;
    if (!clamp && (tx < 0.0 || tx > 1.0 || ty < 0.0 || ty > 1.0)) return std::nullopt;
    const auto c = col + static_cast<int32_t>(std::lround(std::clamp(tx, 0.0, 1.0) * (cols - 1)));
    const auto r = row + static_cast<int32_t>(std::lround(std::clamp(ty, 0.0, 1.0) * (rows - 1)));
    return std::pair{static_cast<std::size_t>(r), static_cast<std::size_t>(c)};
  }
};

// The unit circle in dots, then zeros 'o', poles 'x' and the poles on or
// outside the circle 'X' on top; a root that stands for several carries
// their number in the cells right of it, where no marker is.
void draw_plane(ScreenGrid& grid, CellOwners& owners, const CellLens& lens,
                const std::vector<FileGroups>& groups, bool clamp) {
  const auto dot = [&](std::complex<double> z) {
    if (const auto at = lens.cell(z, false)) grid[at->first][at->second] = U'.';
  };
  // Each column and each row of the block crosses the circle at most twice.
  for (int32_t k = 0; k < lens.cols; ++k) {
    const double re = lens.centre.real() + lens.half_re * (2.0 * k / std::max(lens.cols - 1, 1) - 1.0);
    if (std::fabs(re) > 1.0) continue;
    for (const double sign : {1.0, -1.0}) dot({re, sign * std::sqrt(1.0 - re * re)});
  }
  for (int32_t k = 0; k < lens.rows; ++k) {
    const double im = lens.centre.imag() + lens.half_im * (1.0 - 2.0 * k / std::max(lens.rows - 1, 1));
    if (std::fabs(im) > 1.0) continue;
    for (const double sign : {1.0, -1.0}) dot({sign * std::sqrt(1.0 - im * im), im});
  }
  std::vector<std::pair<std::pair<std::size_t, std::size_t>, int32_t>> counts;
  std::vector<std::pair<std::size_t, std::size_t>> marked;
  const auto put = [&](const RootGroup& g, char32_t mark, std::size_t file) {
    const auto at = lens.cell(g.z, clamp);
    if (!at) return;
    grid[at->first][at->second] = mark;
    owners[at->first][at->second] = static_cast<int16_t>(file);
    marked.push_back(*at);
    if (g.count > 1) counts.push_back({*at, g.count});
  };
  for (std::size_t f = 0; f < groups.size(); ++f) {
    for (const RootGroup& g : groups[f].zeros) put(g, U'o', f);
  }
  for (const bool unstable : {false, true}) {
    for (std::size_t f = 0; f < groups.size(); ++f) {
      for (const RootGroup& g : groups[f].poles) {
        if (g.unstable == unstable) put(g, unstable ? U'X' : U'x', f);
      }
    }
  }
  const auto last_col = static_cast<std::size_t>(lens.col + lens.cols - 1);
  for (const auto& [at, count] : counts) {
    const std::string digits = std::to_string(count);
    for (std::size_t i = 0; i < digits.size(); ++i) {
      const std::pair<std::size_t, std::size_t> cell{at.first, at.second + 1 + i};
      if (cell.second > last_col || std::find(marked.begin(), marked.end(), cell) != marked.end()) break;
      grid[cell.first][cell.second] = static_cast<char32_t>(digits[i]);
      owners[cell.first][cell.second] = owners[at.first][at.second];
    }
  }
}

// The smallest plot area that takes insets: each a third of its width and
// height, with a frame and room for its label.
constexpr int32_t kInsetMinCols = 13;
constexpr int32_t kInsetMinRows = 5;

// The z plane as characters, and an inset for the roots crowding near
// z = 1 (bottom right) or z = -1 (bottom left). The insets cover the lower
// corners only: the roots of real coefficients mirror there those above
// the real axis, which stay in view.
OwnedScreen pole_zero_screen(const ViewSet& set, Glyphs glyphs, ScreenSize size) {
  const double radius = plane_radius(set.roots);
  PlotDescription plot;
  plot.title = (set.names.size() > 1 ? set.title : set.names.front()) + ": poles (x) and zeros (o)";
  plot.x = nice_axis(-radius, radius);
  plot.y = plot.x;
  plot.x_title = "real part; imaginary part upwards";
  const Layout l = screen_layout(size);
  OwnedScreen screen{render_screen(plot, {}, glyphs, size), {}};
  ScreenGrid& grid = screen.grid;
  screen.owners = no_owners(grid);
  CellOwners& owners = screen.owners;
  const std::vector<FileGroups> groups = file_groups(set.roots);
  CellLens whole;
  whole.centre = {0.5 * (plot.x.lo + plot.x.hi), 0.5 * (plot.y.lo + plot.y.hi)};
  whole.half_re = 0.5 * (plot.x.hi - plot.x.lo);
  whole.half_im = 0.5 * (plot.y.hi - plot.y.lo);
  whole.col = kPlotLeftCol;
  whole.row = kPlotTopRow;
  whole.cols = l.plot_cols;
  whole.rows = l.plot_rows;
  draw_plane(grid, owners, whole, groups, true);

  const int32_t cols = l.plot_cols / 3;
  const int32_t rows = l.plot_rows / 3;
  if (cols < kInsetMinCols || rows < kInsetMinRows) {
    own_title_names(set, screen);
    return screen;
  }
  // The inset's frame in the pens of the plot's own.
  struct Box {
    char32_t horizontal, vertical, top_left, top_right, bottom_left, bottom_right;
  };
  const Box box = glyphs == Glyphs::Braille
                      ? Box{U'\u2500', U'\u2502', U'\u250C', U'\u2510', U'\u2514', U'\u2518'}
                      : Box{U'-', U'|', U'+', U'+', U'+', U'+'};
  for (const double c : {1.0, -1.0}) {
    const auto crowd = crowded_roots(groups, c, radius);
    if (!crowd) continue;
    const int32_t left = c > 0 ? kPlotLeftCol + l.plot_cols - cols : kPlotLeftCol;
    const int32_t top = kPlotTopRow + l.plot_rows - rows;
    for (int32_t r = top; r < top + rows; ++r) {
      for (int32_t k = left; k < left + cols; ++k) {
        const bool edge_row = r == top || r == top + rows - 1;
        const bool edge_col = k == left || k == left + cols - 1;
        char32_t pen = edge_row ? box.horizontal : edge_col ? box.vertical : U' ';
        if (edge_row && edge_col) {
          pen = r == top ? (k == left ? box.top_left : box.top_right)
                         : (k == left ? box.bottom_left : box.bottom_right);
        }
        grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] = pen;
        owners[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] = kNoFile;
      }
    }
    CellLens inset;
    inset.centre = crowd->centre;
    inset.half_re = crowd->half;
    inset.half_im = crowd->half;
    inset.col = left + 1;
    inset.row = top + 1;
    inset.cols = cols - 2;
    inset.rows = rows - 2;
    draw_plane(grid, owners, inset, groups, false);
    // The label on the inset's lower edge: where it looks and how closely.
    const std::string times = magnification(radius / crowd->half) + "x";
    std::string label = " z = " + std::string(c > 0 ? "1" : "-1") + ": " + times + " ";
    if (static_cast<int32_t>(label.size()) > cols - 2) label = " " + times + " ";
    if (static_cast<int32_t>(label.size()) > cols - 2) continue;
    const auto at = static_cast<std::size_t>(left + (cols - static_cast<int32_t>(label.size())) / 2);
    for (std::size_t i = 0; i < label.size(); ++i) {
      grid[static_cast<std::size_t>(top + rows - 1)][at + i] = static_cast<char32_t>(label[i]);
    }
  }
  own_title_names(set, screen);
  return screen;
}

// The terminal palette's nearest to the SVG's file colours, in order.
constexpr std::array<int, 6> kTerminalColours = {33, 172, 34, 135, 245, 168};

}  // namespace

OwnedScreen owned_views_screen(const ViewSet& set, Glyphs glyphs, ScreenSize size) {
  if (set.views.front() == View::PoleZero) return pole_zero_screen(set, glyphs, size);
  return curves_screen(set, set.curves.front(), glyphs, size);
}

ScreenGrid views_screen(const ViewSet& set, Glyphs glyphs, ScreenSize size) {
  return owned_views_screen(set, glyphs, size).grid;
}

std::vector<std::string> coloured_lines(const OwnedScreen& screen) {
  std::vector<std::string> lines;
  lines.reserve(screen.grid.size());
  for (std::size_t r = 0; r < screen.grid.size(); ++r) {
    const auto& row = screen.grid[r];
    std::size_t end = row.size();
    while (end > 0 && row[end - 1] == U' ') --end;
    std::string line;
    int16_t open = kNoFile;  // the file whose colour is set
    for (std::size_t c = 0; c < end; ++c) {
      const int16_t owner = row[c] == U' ' ? open : screen.owners[r][c];
      if (owner != open) {
        line += owner >= 0
                    ? "\x1b[38;5;" +
                          std::to_string(
                              kTerminalColours[static_cast<std::size_t>(owner) % kTerminalColours.size()]) +
                          "m"
                    : std::string("\x1b[39m");
        open = owner;
      }
      line += utf8(row[c]);
    }
    if (open != kNoFile) line += "\x1b[39m";
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace graph
