/*
 * Builds one SVG document as text: each view of the set becomes a panel, and the panels are
 * stacked from top to bottom. A panel function draws as if its panel stood at the page's origin,
 * appends its markup to a string and reports its height, from which the document function derives
 * the next panel's offset. Curve panels turn values into page positions through the axis maps; the
 * pole-zero panel first groups coincident roots, then draws the groups through a lens, once for
 * the whole square and again for each inset. SVG paints in document order, so the order of the
 * appends decides what lies on top.
 */
#include "graph/view_svg.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>

#include "graph/svg_plot.hpp"

namespace graph {
namespace {

using Complex = std::complex<double>;

// to_chars writes no terminating zero, so the string's length comes from the end pointer it
// returns. The one caller passes moduli below 1e7, which with seven decimals need far less than
// the 64 characters: 1.00000012 gives "1.0000001".
std::string fixed7(double v) {
  std::array<char, 64> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, 7);
  return std::string(buf.data(), r.ptr);
}

// The files' colours, in order; red is kept for what misses or is unstable.
constexpr std::array<const char*, 6> kColours = {"#1f5fa8", "#d07000", "#2a8a3a",
                                                 "#8a3ab0", "#555555", "#b0306a"};
constexpr const char* kRed = "#c00000";
// The index wraps, so any file number is valid: file 7 gets the colour of file 1. The dash table
// has six entries too, so colour and dash repeat together.
const char* colour(std::size_t file) { return kColours[file % kColours.size()]; }

// Each later file's curve is dashed in a pattern of its own too, so that
// overlays stay apart in print and for eyes that do not tell the colours.
constexpr std::array<const char*, 6> kDashes = {"", "7 3", "2 2", "9 3 2 3", "4 4", "1 3"};

// A file's stroke as an inline style: the style sheet's class rules (the
// first file's colour for .curve, green for .zero) win over a presentation
// attribute, but not over a style attribute. The first file keeps the
// classes' own look.
std::string file_stroke(std::size_t file, bool dashed) {
  // An empty result leaves the element without a style attribute. File 1, dashed, gives `
  // style="stroke:#d07000;stroke-dasharray:7 3"`, with the leading space that lets callers append
  // it straight after the class attribute.
  if (file == 0) return {};
  std::string style = std::string(" style=\"stroke:") + colour(file);
  const char* dash = kDashes[file % kDashes.size()];
  if (dashed && *dash != '\0') style += std::string(";stroke-dasharray:") + dash;
  return style + "\"";
}

// Geometry of a curve panel (as the plot panels of svg_plot): the plot
// area, and the captions below the axis title.
constexpr double kLeft = 90.0;
constexpr double kRight = 770.0;
constexpr double kTop = 50.0;
constexpr double kBottom = 400.0;
constexpr double kCaptionStep = 18.0;
// Room for the delay's tick labels in seconds inside the frame's right
// side ("0.00628 s" in 10 px type).
constexpr double kSecondsWidth = 60.0;

// Every coordinate written stays within the drawing's reach, whatever the
// numbers behind it.
double bounded(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -1e6, 1e6); }

// The class names here are the ones the panels write into their elements, so a name has to change
// in both places. With .seconds anchored at its end, the x given for such a label is where its
// text stops.
std::string extra_style() {
  return "<style>\n"
         ".mask { fill: #f4c7c7; fill-opacity: 0.55; stroke: none; }\n"
         ".miss { fill: none; stroke: #c00000; stroke-width: 2.2; stroke-linejoin: round; }\n"
         ".legend { font-size: 12px; }\n"
         ".legend-box { fill: white; fill-opacity: 0.85; stroke: #999; stroke-width: 0.8; }\n"
         ".count { font-size: 11px; fill: #222; }\n"
         ".inset { fill: white; stroke: #444; stroke-width: 1; }\n"
         ".lens { fill: none; stroke: #888; stroke-width: 0.8; }\n"
         ".seconds { font-size: 10px; text-anchor: end; fill: #777; }\n"
         "</style>\n";
}

// Maps a value to a page x. On a log axis the bounds lo and hi are themselves base-10 logarithms,
// so only the value is converted: with lo = 1 and hi = 3, the value 100 becomes 2, halfway, and
// lands at 430. The result may lie outside the frame, so callers that need it inside clamp it. The
// axis is held by reference and must outlive the map.
struct XMap {
  const Axis& x;
  bool log;
  double operator()(double value) const {
    // The floor of 1e-300 keeps zero and negative values, such as a band edge at 0, out of the
    // logarithm; they land far to the left instead.
    const double v = log ? std::log10(std::max(value, 1e-300)) : value;
    return bounded(kLeft + (v - x.lo) / (x.hi - x.lo) * (kRight - kLeft));
  }
};

// Page y grows downwards, so hi maps to the frame's top and lo to its bottom: on an axis from -100
// to 0, the value -25 gives t = 0.25 and y = 137.5. Unlike the x map this one clamps to the frame,
// so a curve that leaves the range runs along the edge.
double y_of(double v, const Axis& y) {
  const double t = std::clamp((y.hi - v) / (y.hi - y.lo), 0.0, 1.0);
  return kTop + t * (kBottom - kTop);
}

// Legend text runs about this wide per character (12 px type), and a row
// leads with its line or markers.
constexpr double kLegendCharWidth = 6.6;
// The names start 36 units into the box; the remaining 4 are the margin to their right.
constexpr double kLegendLead = 40.0;
constexpr std::size_t kLegendNameChars = 40;

// A name of at most `chars` characters: a longer one keeps its start and
// its end (where file names that share a folder differ) around "...".
std::string fitted_name(const std::string& name, std::size_t chars) {
  // Below five characters there is no room for a start, the dots and an end, so the name is simply
  // cut. With 40 characters the tail takes (40 - 3) / 2 = 18 and the start 19, which with the dots
  // makes 40 again.
  if (name.size() <= chars || chars < 5) return name.substr(0, chars);
  const std::size_t tail = (chars - 3) / 2;
  return name.substr(0, chars - 3 - tail) + "..." + name.substr(name.size() - tail);
}

// The width of a legend box for `names`, each cut to `chars` characters.
double legend_width(const std::vector<std::string>& names, std::size_t chars) {
  std::size_t widest = 0;
  for (const auto& n : names) widest = std::max(widest, std::min(n.size(), chars));
  return kLegendLead + kLegendCharWidth * static_cast<double>(widest);
}

// The legend of several files in a box whose top right corner is (x_right,
// y_top + 8), the names cut to `chars` characters; its height.
double legend(std::string& out, const std::vector<std::string>& names, double x_right, double y_top,
              bool markers, std::size_t chars = kLegendNameChars) {
  // A single file needs no legend; the 0 lets a caller add the result to its position without a
  // test.
  if (names.size() < 2) return 0.0;
  const double width = legend_width(names, chars);
  // Three names give a box of 8 + 48 = 56, and the function returns 64 because the box starts 8
  // below y_top.
  const double height = 8.0 + 16.0 * static_cast<double>(names.size());
  const double left = x_right - width - 8.0;
  out += "<rect class=\"legend-box\" x=\"" + num(left) + "\" y=\"" + num(y_top + 8.0) + "\" width=\"" +
         num(width) + "\" height=\"" + num(height) + "\"/>\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    const double y = y_top + 24.0 + 16.0 * static_cast<double>(i);
    // The signs imitate what pole_marker and zero_marker draw for the same index modulo 3, the
    // pole's first and the zero's second, so the three places have to change together.
    if (markers) {
      out += "<text class=\"legend\" x=\"" + num(left + 8.0) + "\" y=\"" + num(y) + "\" fill=\"" + colour(i) +
             "\">" +
             (i % 3 == 0   ? "x o"
              : i % 3 == 1 ? "+ []"
                           : "* &lt;&gt;") +
             "</text>\n";
    } else {
      const char* dash = kDashes[i % kDashes.size()];
      // The sample line sits 4 above the text's baseline, about the middle of the letters' height.
      out += "<line x1=\"" + num(left + 8.0) + "\" y1=\"" + num(y - 4.0) + "\" x2=\"" + num(left + 30.0) +
             "\" y2=\"" + num(y - 4.0) + "\" stroke=\"" + colour(i) + "\" stroke-width=\"2\"" +
             (*dash != '\0' ? std::string(" stroke-dasharray=\"") + dash + "\"" : std::string()) + "/>\n";
    }
    text(out, left + 36.0, y, "legend", fitted_name(names[i], chars));
  }
  return height + 8.0;
}

// The frame, grid, tick labels and axis titles of a curve panel.
void curve_frame(std::string& out, const PlotDescription& plot) {
  // The ticks are already in the axis's own units, which for a log axis are exponents, so the map
  // must not take the logarithm again, even when x_log is set.
  const XMap x_of{plot.x, false};
  const auto x_pos = [&](double axis_value) { return x_of(axis_value); };
  if (plot.x_log) {
    const Ticks xt = log_axis_ticks(plot.x);
    double free_from = -1e9;
    for (int32_t i = 0; i < xt.count; ++i) {
      const double v = xt.value[static_cast<std::size_t>(i)];
      const double x = x_pos(v);
      line(out, x, kTop, x, kBottom, "grid");
      const std::string label = log_tick_label(v);
      const double half = 3.5 * static_cast<double>(label.size());
      // Log ticks crowd together, so a label that would touch the one before it is left out while
      // its grid line stays. A label is taken as 7 units wide per character: "100" at x = 200
      // reaches to 210.5, which frees the space from 216.5, and the next label of three characters
      // needs x of at least 227.
      if (x - half < free_from) continue;
      text(out, x, kBottom + 18.0, "xlabel", label);
      free_from = x + half + 6.0;
    }
  } else {
    const Ticks xt = axis_ticks(plot.x);
    // The minor lines, half a step after each tick, get a loop of their own ahead of the main
    // grid, so that the stronger lines and the labels are painted over them. The one after the
    // last tick is dropped if it would reach the frame's right edge.
    for (int32_t i = 0; i < xt.count; ++i) {
      const double half = xt.value[static_cast<std::size_t>(i)] + 0.5 * plot.x.step;
      if (half < plot.x.hi) line(out, x_pos(half), kTop, x_pos(half), kBottom, "minor");
    }
    for (int32_t i = 0; i < xt.count; ++i) {
      const double f = xt.value[static_cast<std::size_t>(i)];
      line(out, x_pos(f), kTop, x_pos(f), kBottom, "grid");
      text(out, x_pos(f), kBottom + 18.0, "xlabel", tick_label(f, plot.x));
    }
  }
  const Ticks yt = axis_ticks(plot.y);
  for (int32_t i = 0; i < yt.count; ++i) {
    const double v = yt.value[static_cast<std::size_t>(i)];
    line(out, kLeft, y_of(v, plot.y), kRight, y_of(v, plot.y), "grid");
    text(out, kLeft - 8.0, y_of(v, plot.y) + 4.0, "ylabel", tick_label(v, plot.y));
  }
  out += "<rect class=\"frame\" x=\"" + num(kLeft) + "\" y=\"" + num(kTop) + "\" width=\"" +
         num(kRight - kLeft) + "\" height=\"" + num(kBottom - kTop) + "\"/>\n";
  text(out, (kLeft + kRight) / 2, kBottom + 44.0, "axis-title", plot.x_title);
  const double yc = (kTop + kBottom) / 2;
  text(out, 18.0, yc, "axis-title", plot.y_title, " transform=\"rotate(-90 18.00 " + num(yc) + ")\"");
}

// The shaded bands of one file's mask, clipped to the plot's frame.
void mask_regions(std::string& out, const std::vector<MaskBand>& mask, const PlotDescription& plot,
                  double scale) {
  const XMap x_of{plot.x, plot.x_log};
  for (const MaskBand& b : mask) {
    const double x1 = std::clamp(x_of(b.lo * scale), kLeft, kRight);
    const double x2 = std::clamp(x_of(b.hi * scale), kLeft, kRight);
    const double y1 = b.stopband ? kTop : y_of(b.bound_db, plot.y);
    const double y2 = b.stopband ? y_of(b.bound_db, plot.y) : kBottom;
    // Clamping leaves a band beyond the visible range with no width or no height, and such a band
    // is not written.
    if (x2 - x1 <= 0.0 || y2 - y1 <= 0.0) continue;
    out += "<rect class=\"mask\" x=\"" + num(x1) + "\" y=\"" + num(y1) + "\" width=\"" + num(x2 - x1) +
           "\" height=\"" + num(y2 - y1) + "\"/>\n";
  }
}

void polyline_points(std::string& out, double x, double y, bool first) {
  if (!first) out += ' ';
  out += num(x);
  out += ',';
  out += num(y);
}

// Points are spread evenly by index and the values in c.x are not consulted, so they must be
// evenly spaced in axis units for the curve to agree with the ticks. Of five points, number 2
// stands at 430; a lone point stands at the left edge, which also avoids a division by zero.
double curve_x(std::size_t k, std::size_t n) {
  const double t = n > 1 ? static_cast<double>(k) / static_cast<double>(n - 1) : 0.0;
  return kLeft + t * (kRight - kLeft);
}

void curve_panel(std::string& out, const ViewSet& set, const Curves& c, double& height) {
  text(out, kSvgWidth / 2, 28.0, "title", c.plot.title);
  curve_frame(out, c.plot);
  // Without a sampling rate the factor is 1 and the band edges are used as they are.
  const double scale = set.fs > 0.0 ? set.fs : 1.0;
  const bool level = c.view == View::Level;
  if (level) {
    // Each different mask once: files of one specification share theirs.
    for (std::size_t i = 0; i < set.masks.size(); ++i) {
      const auto same = [&](const std::vector<MaskBand>& other) {
        return std::equal(other.begin(), other.end(), set.masks[i].begin(), set.masks[i].end(),
                          [](const MaskBand& a, const MaskBand& b) {
                            return a.lo == b.lo && a.hi == b.hi && a.stopband == b.stopband &&
                                   a.bound_db == b.bound_db;
                          });
      };
      // The shade is translucent, so drawing an equal mask twice would darken it. A mask is drawn
      // only if none before it has the same bands in the same order.
      if (std::none_of(set.masks.begin(), set.masks.begin() + static_cast<std::ptrdiff_t>(i), same)) {
        mask_regions(out, set.masks[i], c.plot, scale);
      }
    }
  }
  const std::size_t files = c.y.size();
  // Stems suit one short sequence; with several files they would hide each other, and with more
  // than 512 points they would merge, so those cases fall through to a polyline.
  const bool stems = (c.view == View::Impulse || c.view == View::Step) && files == 1 && c.x.size() <= 512;
  for (std::size_t i = 0; i < files; ++i) {
    const auto& y = c.y[i];
    const std::size_t n = y.size();
    const std::string stroke = file_stroke(i, true);
    if (stems) {
      const double tip = n > 200 ? 1.2 : 2.5;
      for (std::size_t k = 0; k < n; ++k) {
        const double x = curve_x(k, n);
        // The stem starts at the height of the value 0, or at the nearest frame edge when the axis
        // does not contain 0.
        line(out, x, y_of(0.0, c.plot.y), x, y_of(y[k], c.plot.y), "stem");
        out += "<circle class=\"tip\" cx=\"" + num(x) + "\" cy=\"" + num(y_of(y[k], c.plot.y)) + "\" r=\"" +
               num(tip) + "\"/>\n";
      }
      continue;
    }
    out += "<polyline class=\"curve\"" + stroke + " points=\"";
    for (std::size_t k = 0; k < n; ++k) polyline_points(out, curve_x(k, n), y_of(y[k], c.plot.y), k == 0);
    out += "\"/>\n";
  }
  // Red over every stretch where a response enters a forbidden band.
  if (level) {
    // entering[i] must hold a flag for each point of curve i. A run of set flags becomes one
    // polyline that also takes in the neighbour on either side, so the segments crossing the
    // boundary are red too: flags 0 1 1 0 draw points 0 to 3.
    for (std::size_t i = 0; i < files && i < set.entering.size(); ++i) {
      const auto& y = c.y[i];
      const std::size_t n = y.size();
      bool open = false;
      for (std::size_t k = 0; k < n; ++k) {
        const bool in = set.entering[i][k];
        if (in && !open) {
          out += "<polyline class=\"miss\" points=\"";
          if (k > 0) polyline_points(out, curve_x(k - 1, n), y_of(y[k - 1], c.plot.y), true);
          polyline_points(out, curve_x(k, n), y_of(y[k], c.plot.y), k == 0);
          open = true;
        } else if (in) {
          polyline_points(out, curve_x(k, n), y_of(y[k], c.plot.y), false);
        } else if (open) {
          polyline_points(out, curve_x(k, n), y_of(y[k], c.plot.y), false);
          out += "\"/>\n";
          open = false;
        }
      }
      // A run that lasts to the final point has no later point to close it, so the element is
      // closed here.
      if (open) out += "\"/>\n";
    }
  }
  // The delay's ticks in seconds run down the frame's right side: the
  // legend stands left of them.
  const bool seconds = c.view == View::Delay && set.sample_seconds > 0.0;
  legend(out, set.names, seconds ? kRight - kSecondsWidth : kRight, kTop, false);

  // Captions share one running y. Each moves it down a step, and the panel's height follows from
  // it at the end: none leaves the standard height, one adds 12 to it.
  double y = kSvgPlotHeight - 8.0;
  if (level) {
    for (std::size_t i = 0; i < set.misses.size(); ++i) {
      if (!set.misses[i]) continue;
      text(out, kSvgWidth / 2, y, "warning",
           miss_caption(set.names[i], *set.misses[i], set.names.size() > 1, set.unit));
      y += kCaptionStep;
    }
  }
  if (seconds) {
    // The same ticks in seconds, inside the frame along its right side.
    const Ticks yt = axis_ticks(c.plot.y);
    for (int32_t i = 0; i < yt.count; ++i) {
      const double v = yt.value[static_cast<std::size_t>(i)];
      text(out, kRight - 4.0, y_of(v, c.plot.y) - 3.0, "seconds",
           rounded_text(v * set.sample_seconds, 3) + " s");
    }
    text(out, kSvgWidth / 2, y, "caption", "one sample lasts " + rounded_text(set.sample_seconds, 6) + " s");
    y += kCaptionStep;
  }
  height = std::max(kSvgPlotHeight, y + 2.0);
}

// ---- the pole-zero diagram ----

constexpr double kSquare = 360.0;
constexpr double kSquareLeft = (kSvgWidth - kSquare) / 2;
constexpr double kSquareTop = 50.0;
constexpr double kCaptionTop = kSquareTop + kSquare + 30.0;
constexpr int32_t kMaxCaptionLines = 12;
constexpr double kInsetSize = 170.0;

// A root as drawn: finite, and within the square (a root beyond it on the
// square's edge in its direction).
struct Placed {
  Complex z;
  bool clipped = false;
};

// A root beyond the square is scaled by its larger component, not its modulus, so that it lands on
// the square's edge and keeps its direction: with radius 4, 3 - 6j becomes 2 - 4j. A root like 3 +
// 3j stays put although its modulus exceeds 4.
Placed placed(Complex z, double radius) {
  double re = z.real();
  double im = z.imag();
  bool clipped = false;
  if (!std::isfinite(re) || !std::isfinite(im)) {
    // An infinite component counts as 1 with its sign and any other as 0, so infinity + 5j points
    // right along the real axis. If neither is infinite, a direction to the right is chosen, which
    // keeps m from being 0 below.
    re = std::isinf(re) ? std::copysign(1.0, re) : 0.0;
    im = std::isinf(im) ? std::copysign(1.0, im) : 0.0;
    if (re == 0.0 && im == 0.0) re = 1.0;
    clipped = true;
  }
  const double m = std::max(std::fabs(re), std::fabs(im));
  // The flag is tested as well because the unit direction made above is shorter than the radius
  // and still has to be stretched to the edge.
  if (clipped || m > radius) {
    re *= radius / m;
    im *= radius / m;
    clipped = true;
  }
  return {Complex(re, im), clipped};
}

// A region of the plane drawn into a square of the page.
struct Lens {
  Complex centre;
  double half = 1.0;  // half the width, in units of z
  double left = 0.0, top = 0.0, size = 0.0;
  // Half the width in z corresponds to size / 2 on the page. In the main square with radius 2, z =
  // 1 lies 90 units right of the centre.
  double x(Complex z) const {
    return bounded(left + size / 2 + (z.real() - centre.real()) / half * size / 2);
  }
  double y(Complex z) const { return bounded(top + size / 2 - (z.imag() - centre.imag()) / half * size / 2); }
  // The edges belong to the lens, since placed moves far roots exactly there.
  bool shows(Complex z) const {
    return std::fabs(z.real() - centre.real()) <= half && std::fabs(z.imag() - centre.imag()) <= half;
  }
};

void pole_marker(std::string& out, double x, double y, std::size_t file, bool unstable) {
  const double d = 5.0;
  std::string path;
  const auto cross = [&] {
    path += "M" + num(x - d) + " " + num(y - d) + " L" + num(x + d) + " " + num(y + d) + " M" + num(x - d) +
            " " + num(y + d) + " L" + num(x + d) + " " + num(y - d);
  };
  const auto plus = [&] {
    path += " M" + num(x - d) + " " + num(y) + " L" + num(x + d) + " " + num(y) + " M" + num(x) + " " +
            num(y - d) + " L" + num(x) + " " + num(y + d);
  };
  // The shape tells the files apart: a cross for 0, a plus for 1, both together as a star for 2,
  // then again from the start. It matters most for unstable poles, whose red replaces the file's
  // colour.
  if (file % 3 != 1) cross();
  if (file % 3 != 0) plus();
  out += std::string("<path class=\"pole") + (unstable ? " outside\" stroke=\"" : "\" stroke=\"") +
         (unstable ? kRed : colour(file)) + "\" d=\"" + path + "\"/>\n";
}

void zero_marker(std::string& out, double x, double y, std::size_t file) {
  const double d = 5.0;
  if (file % 3 == 0) {
    out += "<circle class=\"zero\"" + file_stroke(file, false) + " cx=\"" + num(x) + "\" cy=\"" + num(y) +
           "\" r=\"5.00\"/>\n";
    return;
  }
  const std::string path = file % 3 == 1 ? "M" + num(x - d) + " " + num(y - d) + " H" + num(x + d) + " V" +
                                               num(y + d) + " H" + num(x - d) + " Z"
                                         : "M" + num(x) + " " + num(y - d - 1) + " L" + num(x + d + 1) + " " +
                                               num(y) + " L" + num(x) + " " + num(y + d + 1) + " L" +
                                               num(x - d - 1) + " " + num(y) + " Z";
  out += "<path class=\"zero\"" + file_stroke(file, false) + " d=\"" + path + "\"/>\n";
}

// Every marker of every file in the lens: zeros, then stable poles, then
// the poles on or outside the circle on top of all.
void markers(std::string& out, const std::vector<FileGroups>& groups, const Lens& lens, double radius) {
  // The multiplicity is written only for groups of more than one root, up and to the right of the
  // marker.
  const auto count = [&](const RootGroup& g, double x, double y) {
    if (g.count > 1) text(out, x + 7.0, y - 6.0, "count", std::to_string(g.count));
  };
  for (std::size_t f = 0; f < groups.size(); ++f) {
    for (const RootGroup& g : groups[f].zeros) {
      // The position is limited by the main square's radius even when an inset is drawn, so both
      // pictures agree on where a root is.
      const Complex z = placed(g.z, radius).z;
      if (!lens.shows(z)) continue;
      zero_marker(out, lens.x(z), lens.y(z), f);
      count(g, lens.x(z), lens.y(z));
    }
  }
  // This loop is outside the one over the files; the other way round, a later file's stable pole
  // could cover an earlier file's unstable one.
  for (const bool unstable : {false, true}) {
    for (std::size_t f = 0; f < groups.size(); ++f) {
      for (const RootGroup& g : groups[f].poles) {
        if (g.unstable != unstable) continue;
        const Complex z = placed(g.z, radius).z;
        if (!lens.shows(z)) continue;
        pole_marker(out, lens.x(z), lens.y(z), f, unstable);
        count(g, lens.x(z), lens.y(z));
      }
    }
  }
}

// The unit circle's arc through a lens, as a polyline clipped by it.
void circle_arc(std::string& out, const Lens& lens) {
  const double middle = std::arg(lens.centre);
  // The arc extends twice the lens's half width to each side, so its ends fall outside the lens:
  // with half = 0.02 around z = 1 it covers angles from -0.04 to 0.04. The overhang is cut by the
  // clip path of the group the caller has opened. The floor of 0.5 keeps a centre near 0 from
  // causing a division by zero.
  const double reach = std::min(std::numbers::pi, 2.0 * lens.half / std::max(std::abs(lens.centre), 0.5));
  out += "<polyline class=\"circle\" points=\"";
  for (int32_t k = 0; k <= 64; ++k) {
    const Complex z = std::polar(1.0, middle - reach + 2.0 * reach * k / 64.0);
    polyline_points(out, lens.x(z), lens.y(z), k == 0);
  }
  out += "\"/>\n";
}

// The inset of the roots crowding near z = c, right of the square for
// z = 1, left of it for z = -1.
std::optional<Lens> crowd_lens(const std::vector<FileGroups>& groups, double c, double radius) {
  const auto crowd = crowded_roots(groups, c, radius);
  if (!crowd) return std::nullopt;
  Lens lens;
  lens.centre = crowd->centre;
  lens.half = crowd->half;
  lens.size = kInsetSize;
  // Each inset has a fixed place, so the two never compete for room.
  lens.left = c > 0 ? kSvgWidth - kInsetSize - 12.0 : 12.0;
  lens.top = kSquareTop + 10.0;
  return lens;
}

void pole_zero_panel(std::string& out, const ViewSet& set, double& height, int32_t panel) {
  const double radius = plane_radius(set.roots);
  Lens main;
  main.centre = 0.0;
  main.half = radius;
  main.left = kSquareLeft;
  main.top = kSquareTop;
  main.size = kSquare;
  const double cx = main.x(0.0);
  const double cy = main.y(0.0);
  // Page units per unit of z, and so the radius of the unit circle as drawn: 144 for a plane
  // radius of 1.25.
  const double unit = kSquare / (2 * radius);

  text(out, kSvgWidth / 2, 28.0, "title",
       (set.names.size() > 1 ? std::string("Poles and zeros in the z plane")
                             : std::string("Poles (x) and zeros (o) in the z plane")));
  out += "<rect class=\"frame\" x=\"" + num(kSquareLeft) + "\" y=\"" + num(kSquareTop) + "\" width=\"" +
         num(kSquare) + "\" height=\"" + num(kSquare) + "\"/>\n";
  line(out, kSquareLeft, cy, kSquareLeft + kSquare, cy, "grid");
  line(out, cx, kSquareTop, cx, kSquareTop + kSquare, "grid");
  out += "<circle class=\"circle\" cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(unit) + "\"/>\n";
  for (double v : {-1.0, 1.0}) {
    text(out, cx + v * unit, cy + 16.0, "xlabel", v < 0 ? "-1" : "1");
    text(out, cx - 6.0, cy - v * unit + 4.0, "ylabel", v < 0 ? "-j" : "j");
  }
  text(out, kSquareLeft + kSquare + 14.0, cy + 4.0, "xlabel", "Re");
  text(out, cx, kSquareTop - 8.0, "xlabel", "Im");

  const std::vector<FileGroups> groups = file_groups(set.roots);
  markers(out, groups, main, radius);

  for (const double c : {1.0, -1.0}) {
    const auto lens = crowd_lens(groups, c, radius);
    if (!lens) continue;
    // Where the inset looks, marked in the square, and the inset itself.
    const double mark = std::max(6.0, lens->half / radius * kSquare);
    const double mx = main.x(lens->centre);
    const double my = main.y(lens->centre);
    out += "<rect class=\"lens\" x=\"" + num(mx - mark / 2) + "\" y=\"" + num(my - mark / 2) + "\" width=\"" +
           num(mark) + "\" height=\"" + num(mark) + "\"/>\n";
    // The line ends at the middle of the inset's lower edge, which is at the height of the real
    // axis: 60 + 170 = 50 + 180 = 230.
    line(out, mx, my, lens->left + kInsetSize / 2, lens->top + kInsetSize, "lens");
    // Ids have to be unique across the whole document, so the panel's number and the side both go
    // in, as in "inset0p".
    const std::string id = "inset" + std::to_string(panel) + (c > 0 ? "p" : "m");
    out += "<clipPath id=\"" + id + "\"><rect x=\"" + num(lens->left) + "\" y=\"" + num(lens->top) +
           "\" width=\"" + num(kInsetSize) + "\" height=\"" + num(kInsetSize) + "\"/></clipPath>\n";
    out += "<rect class=\"inset\" x=\"" + num(lens->left) + "\" y=\"" + num(lens->top) + "\" width=\"" +
           num(kInsetSize) + "\" height=\"" + num(kInsetSize) + "\"/>\n";
    out += "<g clip-path=\"url(#" + id + ")\">\n";
    circle_arc(out, *lens);
    markers(out, groups, *lens, radius);
    out += "</g>\n";
    // Two lines, each narrower than the inset, so that neither runs off
    // the page beside an inset at its edge.
    text(out, lens->left + kInsetSize / 2, lens->top + kInsetSize + 16.0, "xlabel",
         "near z = " + std::string(c > 0 ? "1" : "-1") + ",");
    text(out, lens->left + kInsetSize / 2, lens->top + kInsetSize + 30.0, "xlabel",
         "magnified " + magnification(radius / lens->half) + " times");
  }

  double y = kCaptionTop;
  for (std::size_t f = 0; f < set.roots.size(); ++f) {
    const PoleZero& pz = set.roots[f];
    const std::string lead = set.names.size() > 1 ? set.names[f] + ": " : std::string();
    // Roots that were not all found allow no count and no verdict on stability, so the note stands
    // in place of the other captions for this file.
    if (pz.unsolved_taps > 0) {
      text(out, kSvgWidth / 2, y, "warning", unsolved_note(set.names[f], pz, set.names.size() > 1));
      y += kCaptionStep;
      continue;
    }
    // Single roots are counted here, not groups, so a double root beyond the edge counts twice.
    // The plane radius grows with the roots up to 4, so only roots past that limit, or not finite,
    // are affected.
    int32_t clipped = 0;
    for (const auto* roots : {&pz.poles, &pz.zeros}) {
      for (const Root& r : *roots) clipped += placed(r.z, radius).clipped ? 1 : 0;
    }
    text(out, kSvgWidth / 2, y, "caption",
         lead + std::to_string(pz.poles.size()) + " poles, " + std::to_string(pz.zeros.size()) + " zeros");
    y += kCaptionStep;
    if (clipped > 0) {
      text(out, kSvgWidth / 2, y, "caption",
           lead + std::to_string(clipped) + " beyond |z| = " + shortest_text(std::round(radius * 100) / 100) +
               " drawn on the edge in their direction");
      y += kCaptionStep;
    }
    // Keeps the largest modulus per section, so a section with a pole pair gets one caption; the
    // map also puts the captions in order of section number.
    std::map<int32_t, double> outside;
    for (const Root& pole : pz.poles) {
      const double m = std::abs(pole.z);
      // Written as a negation so that a NaN modulus counts as unstable. A modulus that is not
      // finite is stored as 1e308, which wins over any ordinary one and is still printable.
      if (!(m < kUnstableModulus))
        outside[pole.section] = std::max(outside[pole.section], std::isfinite(m) ? m : 1e308);
    }
    // A filter without poles gets no sentence about them.
    if (outside.empty() && !pz.poles.empty()) {
      text(out, kSvgWidth / 2, y, "caption",
           lead + "Every pole lies inside the unit circle: the filter is stable.");
      y += kCaptionStep;
    }
    int32_t shown = 0;
    for (const auto& [section, modulus] : outside) {
      // With 15 such sections, twelve are named and the last line reads "and 3 more sections".
      if (shown == kMaxCaptionLines) {
        text(out, kSvgWidth / 2, y, "warning",
             lead + "and " + std::to_string(outside.size() - static_cast<std::size_t>(shown)) +
                 " more sections");
        y += kCaptionStep;
        break;
      }
      // Seven decimals show how close to 1 a modulus is; from 1e7 on, the shortest form keeps the
      // text within fixed7's buffer.
      text(out, kSvgWidth / 2, y, "warning",
           lead + "Section " + std::to_string(section) +
               " has a pole on or outside the unit circle (modulus " +
               (modulus < 1e7 ? fixed7(modulus) : shortest_text(modulus)) + ")");
      y += kCaptionStep;
      ++shown;
    }
  }
  // The legend stands right of the square, below the inset near z = 1,
  // when the names fit there; else below the captions, as wide as the page.
  const double margin = kSvgWidth - 4.0 - (kSquareLeft + kSquare + 4.0) - 8.0;
  if (legend_width(set.names, kLegendNameChars) <= margin) {
    legend(out, set.names, kSvgWidth - 4.0, kSquareTop + kInsetSize + 44.0, true);
  } else {
    const auto page_chars =
        static_cast<std::size_t>((kSvgWidth - 2.0 * kLeft - kLegendLead) / kLegendCharWidth);
    const double width = legend_width(set.names, page_chars);
    // Since legend sets the box's left edge at x_right - width - 8, this x_right centres it on the
    // page. The returned height makes room for it in the panel.
    y += legend(out, set.names, (kSvgWidth + width) / 2.0 + 8.0, y - 10.0, true, page_chars);
  }
  height = y + 10.0;
}

}  // namespace

// Each root joins the first group close enough, or starts its own. A group keeps the position of
// its first root, so a chain of near neighbours cannot make it drift. The tolerance is 1e-7 up to
// modulus 1 and grows with it from there, to 3e-7 at modulus 3. One unstable member marks the
// group, while zeros are never marked.
std::vector<RootGroup> coincident_groups(const std::vector<Root>& roots, bool poles) {
  std::vector<RootGroup> groups;
  for (const Root& r : roots) {
    const bool unstable = poles && !(std::abs(r.z) < kUnstableModulus);
    bool joined = false;
    for (RootGroup& g : groups) {
      const double tolerance = kCoincidentRoots * std::max(1.0, std::abs(g.z));
      if (std::abs(r.z - g.z) <= tolerance) {
        ++g.count;
        g.unstable = g.unstable || unstable;
        joined = true;
        break;
      }
    }
    if (!joined) groups.push_back({r.z, 1, unstable});
  }
  return groups;
}

std::string magnification(double m) {
  // The negated test sends NaN and infinity this way too, before the logarithm and the fixed
  // notation, which need a moderate positive number.
  if (!(m < 1e9)) return rounded_text(m, 2);
  // The step is the place value of the second significant digit: 173.4 gives a step of 10 and
  // "170", 2.54 a step of 0.1 and "2.5". The decimals are chosen from the rounded value, so 9.96
  // becomes "10" and not "10.0".
  const double step = std::pow(10.0, std::floor(std::log10(m)) - 1.0);
  const double r = std::round(m / step) * step;
  std::array<char, 64> buf{};
  const auto end =
      std::to_chars(buf.data(), buf.data() + buf.size(), r, std::chars_format::fixed, r >= 10.0 ? 0 : 1);
  return std::string(buf.data(), end.ptr);
}

std::vector<FileGroups> file_groups(const std::vector<PoleZero>& all) {
  std::vector<FileGroups> groups;
  for (const PoleZero& pz : all)
    groups.push_back({coincident_groups(pz.zeros, false), coincident_groups(pz.poles, true)});
  return groups;
}

double plane_radius(const std::vector<PoleZero>& all) {
  // Starting from 1 covers a set without roots, which gets the minimum of 1.25 and so still shows
  // the whole unit circle. A largest modulus of 2 gives 2.2.
  double largest = 1.0;
  for (const PoleZero& pz : all) {
    for (const auto* roots : {&pz.poles, &pz.zeros}) {
      for (const Root& r : *roots) {
        const double m = std::abs(r.z);
        // Roots that are not finite are left out, as one of them would push the radius to its
        // limit and shrink all the others.
        if (std::isfinite(m)) largest = std::max(largest, m);
      }
    }
  }
  return std::clamp(1.1 * largest, 1.25, 4.0);
}

// Counts groups, not roots, so one multiple root is no crowd. Groups of different files, or of
// poles and zeros, are not merged, so two of those in the same spot do count as two. With a radius
// of 1.25 the reach around c is 0.025.
std::optional<Crowd> crowded_roots(const std::vector<FileGroups>& groups, double c, double radius) {
  const double reach = 0.01 * 2.0 * radius;
  double re_lo = 1e9, re_hi = -1e9, im_lo = 1e9, im_hi = -1e9;
  int32_t n = 0;
  for (const FileGroups& fg : groups) {
    for (const auto* list : {&fg.zeros, &fg.poles}) {
      for (const RootGroup& g : *list) {
        if (!(std::abs(g.z - c) <= reach)) continue;
        ++n;
        re_lo = std::min(re_lo, g.z.real());
        re_hi = std::max(re_hi, g.z.real());
        im_lo = std::min(im_lo, g.z.imag());
        im_hi = std::max(im_hi, g.z.imag());
      }
    }
  }
  if (n < 2) return std::nullopt;
  // The region is centred on the groups' bounding box and 1.2 times as wide as its longer side:
  // real parts from 0.98 to 1.00 give a centre of 0.99 and half = 0.012. The minimum of 20
  // tolerances, 2e-6, keeps half above zero when the positions coincide, as the lens divides by
  // it.
  return Crowd{std::complex<double>(0.5 * (re_lo + re_hi), 0.5 * (im_lo + im_hi)),
               std::max({0.6 * (re_hi - re_lo), 0.6 * (im_hi - im_lo), 20.0 * kCoincidentRoots})};
}

std::string views_svg_document(const ViewSet& set) {
  std::string body;
  body.reserve(65536);
  double top = 0.0;
  std::size_t next_curves = 0;
  int32_t panel = 0;
  for (const View view : set.views) {
    std::string part;
    double height = kSvgPlotHeight;
    if (view == View::PoleZero) {
      pole_zero_panel(part, set, height, panel);
    } else {
      // set.curves has no entry for a pole-zero view, so its index advances only here; the curves
      // must come in the order of the other views.
      curve_panel(part, set, set.curves[next_curves++], height);
    }
    if (top > 0.0) {
      body += "<g transform=\"translate(0 " + num(top) + ")\">\n" + part + "</g>\n";
    } else {
      body += part;
    }
    top += height;
    ++panel;
  }
  // The header needs the total height, which is known only after all panels are drawn, so the body
  // is collected first and the parts are joined here.
  return svg_header(std::ceil(top), set.title) + extra_style() + body + "</svg>\n";
}

}  // namespace graph
