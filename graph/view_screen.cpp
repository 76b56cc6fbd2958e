#include <algorithm>
#include <cmath>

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

ScreenGrid curves_screen(const ViewSet& set, const Curves& c, Glyphs glyphs, ScreenSize size) {
  const Layout l = screen_layout(size);
  const PlotDescription plot = marked_title(set, c.plot, glyphs);
  ScreenGrid grid = render_screen(plot, as_floats(c.y.front()), glyphs, size);
  for (std::size_t i = 1; i < c.y.size(); ++i) {
    const ScreenGrid other = render_screen(plot, as_floats(c.y[i]), glyphs, size);
    for (std::size_t r = 0; r < grid.size(); ++r) {
      for (std::size_t col = 0; col < grid[r].size(); ++col) {
        if (!in_plot_area(l, r, col) || other[r][col] == U' ') continue;
        if (glyphs == Glyphs::Braille) {
          // Braille cells join by their dots.
          const char32_t mine = grid[r][col] == U' ' ? U'\u2800' : grid[r][col];
          grid[r][col] = U'\u2800' + ((mine - U'\u2800') | (other[r][col] - U'\u2800'));
        } else if (grid[r][col] == U' ') {
          grid[r][col] = kFileMarks[i % std::size(kFileMarks)];
        }
      }
    }
  }
  return grid;
}

// The z plane as characters: the unit circle in dots, zeros 'o', poles
// 'x', and poles on or outside the circle 'X', drawn last.
ScreenGrid pole_zero_screen(const ViewSet& set, Glyphs glyphs, ScreenSize size) {
  double largest = 1.0;
  for (const PoleZero& pz : set.roots) {
    for (const auto* roots : {&pz.poles, &pz.zeros}) {
      for (const Root& r : *roots) {
        const double m = std::abs(r.z);
        if (std::isfinite(m)) largest = std::max(largest, m);
      }
    }
  }
  const double radius = std::clamp(1.1 * largest, 1.25, 4.0);
  PlotDescription plot;
  plot.title = (set.names.size() > 1 ? set.title : set.names.front()) + ": poles (x) and zeros (o)";
  plot.x = nice_axis(-radius, radius);
  plot.y = plot.x;
  plot.x_title = "real part; imaginary part upwards";
  const Layout l = screen_layout(size);
  ScreenGrid grid = render_screen(plot, {}, glyphs, size);
  const auto put = [&](std::complex<double> z, char32_t mark) {
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return;
    const double tx = (z.real() - plot.x.lo) / (plot.x.hi - plot.x.lo);
    const double ty = (plot.y.hi - z.imag()) / (plot.y.hi - plot.y.lo);
    const auto col =
        kPlotLeftCol + static_cast<int32_t>(std::lround(std::clamp(tx, 0.0, 1.0) * (l.plot_cols - 1)));
    const auto row =
        kPlotTopRow + static_cast<int32_t>(std::lround(std::clamp(ty, 0.0, 1.0) * (l.plot_rows - 1)));
    grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = mark;
  };
  for (int32_t k = 0; k < 8 * l.plot_cols; ++k)
    put(std::polar(1.0, 2.0 * 3.141592653589793 * k / (8.0 * l.plot_cols)), U'.');
  for (const PoleZero& pz : set.roots) {
    for (const Root& r : pz.zeros) put(r.z, U'o');
  }
  for (const bool outside : {false, true}) {
    for (const PoleZero& pz : set.roots) {
      for (const Root& r : pz.poles) {
        if (!(std::abs(r.z) < kUnstableModulus) == outside) put(r.z, outside ? U'X' : U'x');
      }
    }
  }
  return grid;
}

}  // namespace

ScreenGrid views_screen(const ViewSet& set, Glyphs glyphs, ScreenSize size) {
  if (set.views.front() == View::PoleZero) return pole_zero_screen(set, glyphs, size);
  return curves_screen(set, set.curves.front(), glyphs, size);
}

}  // namespace graph
