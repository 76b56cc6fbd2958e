#include "graph/filter_plot.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <complex>
#include <map>

#include "graph/filter_response.hpp"
#include "graph/svg_plot.hpp"

namespace graph {
namespace {

std::string shortest(double v) {
  std::array<char, 64> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), r.ptr);
}

std::string fixed7(double v) {
  std::array<char, 64> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, 7);
  return std::string(buf.data(), r.ptr);
}

// The pole-zero panel: a square plot of the z plane below the level plot.
constexpr double kPanelTop = kSvgPlotHeight;
constexpr double kSquare = 360.0;
constexpr double kSquareLeft = (kSvgWidth - kSquare) / 2;
constexpr double kSquareTop = kPanelTop + 50.0;
constexpr double kCaptionTop = kSquareTop + kSquare + 30.0;
constexpr double kCaptionStep = 18.0;
constexpr int32_t kMaxCaptionLines = 12;

// Half the width of the square in units of z: room for every root up to
// four times the unit circle's radius; a root beyond that is drawn on the
// square's edge in its direction.
double plane_radius(const PoleZero& pz) {
  double largest = 1.0;
  for (const auto* roots : {&pz.poles, &pz.zeros}) {
    for (const Root& r : *roots) {
      const double m = std::abs(r.z);
      if (std::isfinite(m)) largest = std::max(largest, m);
    }
  }
  return std::clamp(1.1 * largest, 1.25, 4.0);
}

// Where a root goes in the square, and whether it had to be moved in.
struct Place {
  double x = 0.0;
  double y = 0.0;
  bool clipped = false;
};

Place place(std::complex<double> z, double radius) {
  double re = z.real();
  double im = z.imag();
  bool clipped = false;
  if (!std::isfinite(re) || !std::isfinite(im)) {
    // Beyond the double range (a leading coefficient near zero): only the
    // direction is known.
    re = std::isinf(re) ? std::copysign(1.0, re) : 0.0;
    im = std::isinf(im) ? std::copysign(1.0, im) : 0.0;
    if (re == 0.0 && im == 0.0) re = 1.0;
    clipped = true;
  }
  const double m = std::max(std::fabs(re), std::fabs(im));
  if (clipped || m > radius) {
    re *= radius / m;  // onto the square's edge
    im *= radius / m;
    clipped = true;
  }
  const double scale = kSquare / (2 * radius);
  return {kSquareLeft + kSquare / 2 + re * scale, kSquareTop + kSquare / 2 - im * scale, clipped};
}

void append_pole_zero(std::string& out, const Filter& filter, double& height) {
  const PoleZero pz = pole_zero(filter);
  const double radius = plane_radius(pz);
  const double scale = kSquare / (2 * radius);
  const double cx = kSquareLeft + kSquare / 2;
  const double cy = kSquareTop + kSquare / 2;

  text(out, kSvgWidth / 2, kPanelTop + 28.0, "title", "Poles (x) and zeros (o) in the z plane");
  out += "<rect class=\"frame\" x=\"" + num(kSquareLeft) + "\" y=\"" + num(kSquareTop) + "\" width=\"" +
         num(kSquare) + "\" height=\"" + num(kSquare) + "\"/>\n";
  line(out, kSquareLeft, cy, kSquareLeft + kSquare, cy, "grid");
  line(out, cx, kSquareTop, cx, kSquareTop + kSquare, "grid");
  out +=
      "<circle class=\"circle\" cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(scale) + "\"/>\n";
  for (double v : {-1.0, 1.0}) {
    text(out, cx + v * scale, cy + 16.0, "xlabel", v < 0 ? "-1" : "1");
    text(out, cx - 6.0, cy - v * scale + 4.0, "ylabel", v < 0 ? "-j" : "j");
  }
  text(out, kSquareLeft + kSquare + 14.0, cy + 4.0, "xlabel", "Re");
  text(out, cx, kSquareTop - 8.0, "xlabel", "Im");

  int32_t clipped = 0;
  for (const Root& zero : pz.zeros) {
    const Place p = place(zero.z, radius);
    clipped += p.clipped ? 1 : 0;
    out += "<circle class=\"zero\" cx=\"" + num(p.x) + "\" cy=\"" + num(p.y) + "\" r=\"5.00\"/>\n";
  }
  // Largest pole modulus of each section with a pole on or outside the circle.
  std::map<int32_t, double> outside;
  for (const Root& pole : pz.poles) {
    const Place p = place(pole.z, radius);
    clipped += p.clipped ? 1 : 0;
    const double m = std::abs(pole.z);
    const bool unstable = !(m < kUnstableModulus);
    if (unstable) outside[pole.section] = std::max(outside[pole.section], std::isfinite(m) ? m : 1e308);
    const double d = 5.0;
    out += std::string("<path class=\"pole") +
           (unstable ? " outside\" stroke=\"#c00000\"" : "\" stroke=\"#1f5fa8\"") + " d=\"M" + num(p.x - d) +
           " " + num(p.y - d) + " L" + num(p.x + d) + " " + num(p.y + d) + " M" + num(p.x - d) + " " +
           num(p.y + d) + " L" + num(p.x + d) + " " + num(p.y - d) + "\"/>\n";
  }

  double y = kCaptionTop;
  text(out, kSvgWidth / 2, y, "caption",
       std::to_string(pz.poles.size()) + " poles, " + std::to_string(pz.zeros.size()) + " zeros");
  y += kCaptionStep;
  if (clipped > 0) {
    text(out, kSvgWidth / 2, y, "caption",
         std::to_string(clipped) + " beyond |z| = " + shortest(std::round(radius * 100) / 100) +
             " drawn on the edge in their direction");
    y += kCaptionStep;
  }
  if (outside.empty()) {
    text(out, kSvgWidth / 2, y, "caption", "Every pole lies inside the unit circle: the filter is stable.");
    y += kCaptionStep;
  }
  int32_t shown = 0;
  for (const auto& [section, modulus] : outside) {
    if (shown == kMaxCaptionLines) {
      text(out, kSvgWidth / 2, y, "warning",
           "and " + std::to_string(outside.size() - static_cast<std::size_t>(shown)) + " more sections");
      y += kCaptionStep;
      break;
    }
    text(out, kSvgWidth / 2, y, "warning",
         "Section " + std::to_string(section) + " has a pole on or outside the unit circle (modulus " +
             (modulus < 1e7 ? fixed7(modulus) : shortest(modulus)) + ")");
    y += kCaptionStep;
    ++shown;
  }
  height = y + 10.0;
}

// The impulse response h(n) as stems from the zero line, in the geometry
// of the plot panel, below the level plot.
void append_impulse_response(std::string& out, const Filter& filter, double& height) {
  constexpr double kLeft = 90.0;
  constexpr double kRight = 770.0;
  constexpr double kTop = kPanelTop + 50.0;
  constexpr double kBottom = kPanelTop + 400.0;
  const auto& h = filter.taps;
  const double last = static_cast<double>(h.size() - 1);
  Axis nx = nice_axis(0.0, std::max(last, 1.0));
  if (nx.step < 1.0) nx = Axis{0.0, std::max(last, 1.0), 1.0};  // whole sample numbers only
  nx.lo = 0.0;
  const auto [lo, hi] = std::minmax_element(h.begin(), h.end());
  const Axis ny = nice_axis(std::min(0.0, *lo), std::max(0.0, *hi));
  const auto x_of = [&](double n) { return kLeft + (n - nx.lo) / (nx.hi - nx.lo) * (kRight - kLeft); };
  const auto y_of = [&](double v) { return kTop + (ny.hi - v) / (ny.hi - ny.lo) * (kBottom - kTop); };

  text(out, kSvgWidth / 2, kPanelTop + 28.0, "title", "Impulse response h(n)");
  const Ticks xt = axis_ticks(nx);
  for (int32_t i = 0; i < xt.count; ++i) {
    const double n = xt.value[static_cast<std::size_t>(i)];
    line(out, x_of(n), kTop, x_of(n), kBottom, "grid");
    text(out, x_of(n), kBottom + 18.0, "xlabel", tick_label(n, nx));
  }
  const Ticks yt = axis_ticks(ny);
  for (int32_t i = 0; i < yt.count; ++i) {
    const double v = yt.value[static_cast<std::size_t>(i)];
    line(out, kLeft, y_of(v), kRight, y_of(v), "grid");
    text(out, kLeft - 8.0, y_of(v) + 4.0, "ylabel", tick_label(v, ny));
  }
  out += "<rect class=\"frame\" x=\"" + num(kLeft) + "\" y=\"" + num(kTop) + "\" width=\"" +
         num(kRight - kLeft) + "\" height=\"" + num(kBottom - kTop) + "\"/>\n";
  text(out, (kLeft + kRight) / 2, kBottom + 44.0, "axis-title", "sample n");
  const double yc = (kTop + kBottom) / 2;
  text(out, 18.0, yc, "axis-title", "h(n)", " transform=\"rotate(-90 18.00 " + num(yc) + ")\"");

  const double tip = h.size() > 200 ? 1.2 : 2.5;
  for (std::size_t n = 0; n < h.size(); ++n) {
    const double x = x_of(static_cast<double>(n));
    line(out, x, y_of(0.0), x, y_of(h[n]), "stem");
    out += "<circle class=\"tip\" cx=\"" + num(x) + "\" cy=\"" + num(y_of(h[n])) + "\" r=\"" + num(tip) +
           "\"/>\n";
  }
  height = kBottom + 60.0;
}

}  // namespace

PlotDescription describe_filter_plot(std::string_view file_name, const Filter& filter) {
  PlotDescription d;
  d.kind = PlotKind::Other;
  const int32_t order = filter_order(filter);
  std::string what;
  if (filter.kind == FilterFileKind::Sections) {
    const std::size_t n = filter.sections.size();
    what = (filter.type.empty() ? std::string("IIR filter") : filter.type) + ", order " +
           std::to_string(order) + " (" + std::to_string(n) + (n == 1 ? " section)" : " sections)");
  } else {
    const std::size_t n = filter.taps.size();
    what = "FIR filter, order " + std::to_string(order) + " (" + std::to_string(n) +
           (n == 1 ? " coefficient)" : " coefficients)");
  }
  d.title = std::string(file_name) + ": " + what;
  d.y_title = "level (dB)";
  d.y = Axis{kLevelFloorDb, 0.0, 10.0};
  if (filter.fs > 0.0) {
    d.x = frequency_axis(0.5 * filter.fs);
    d.x_title = "frequency (FS = " + shortest(filter.fs) + ")";
  }
  return d;
}

std::string filter_svg_document(const PlotDescription& plot, std::span<const float> level,
                                const Filter& filter) {
  std::string body = svg_plot_panel(plot, level);
  double height = kSvgPlotHeight;
  if (filter.kind == FilterFileKind::Sections) {
    append_pole_zero(body, filter, height);
  } else {
    append_impulse_response(body, filter, height);
  }
  return svg_header(std::ceil(height), plot.title) + body + "</svg>\n";
}

}  // namespace graph
