/*
 * Builds an SVG drawing as one string, appended to piece by piece, and writes it to a file. The
 * header opens the document with its style sheet and white background, the panel adds title, grid,
 * frame and curve, and the closing tag comes last. SVG paints in document order, so the order of
 * the appends decides what covers what. Coordinates go through one number formatter and the text
 * content through one escaping function, which keeps the output independent of the locale and
 * plain ASCII.
 */
#include "graph/svg_plot.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "files/whole_file.hpp"

namespace graph {
namespace {

// Drawing geometry in SVG user units (pixels at 100 %).
constexpr double kWidth = kSvgWidth;
constexpr double kHeight = kSvgPlotHeight;
constexpr double kLeft = 90.0;  // plot area
constexpr double kRight = 770.0;
constexpr double kTop = 50.0;
constexpr double kBottom = 400.0;

// SVG's y grows downwards, so the axis top maps to kTop: on an axis from -100 to 0, the value -50
// lands at 50 + 0.5 * 350 = 225. Nothing is clamped, and the axis ends must differ.
double y_of_value(double v, const Axis& y) { return kTop + (y.hi - v) / (y.hi - y.lo) * (kBottom - kTop); }

}  // namespace

// Coordinates with two decimals, whatever the C locale says.
std::string num(double v) {
  v += 0.0;
  // Hundredths from the product p = |v| 100, which is within 1e-8 of the
  // exact one below 1e6: its fraction decides the rounding unless it lies
  // that close to a half, where (and for larger values) the exact
  // conversion decides.
  const double a = std::fabs(v);
  // A NaN fails this comparison too and is left to to_chars.
  if (a < 1e6) {
    const double p = a * 100.0;
    const double whole = std::floor(p);
    const double fraction = p - whole;
    // For example 2.347 gives p = 234.7 and rounds up to 235 hundredths, while 0.125 gives exactly
    // 12.5 and goes on to to_chars.
    if (std::fabs(fraction - 0.5) > 1e-6) {
      auto hundredths = static_cast<int64_t>(whole) + (fraction > 0.5 ? 1 : 0);
      std::array<char, 32> buf{};
      char* end = buf.data() + buf.size();
      char* at = end;
      // Digits are written backwards from the buffer's end, at least three of them so that a zero
      // stands before the point: 5 hundredths become "0.05". Below 1e6 there are at most nine
      // digits, plus point and sign.
      for (int32_t digit = 0; digit < 3 || hundredths > 0; ++digit) {
        if (digit == 2) *--at = '.';
        *--at = static_cast<char>('0' + hundredths % 10);
        hundredths /= 10;
      }
      // The sign comes from v, not from the rounded digits, so -0.001 gives "-0.00", as to_chars
      // would.
      if (v < 0.0) *--at = '-';
      return std::string(at, end);
    }
  }
  std::array<char, 48> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, 2);
  return std::string(buf.data(), r.ptr);
}

std::string escaped(std::string_view text) {
  std::string out;
  // One pass over the input, so the ampersand of an entity just written is not escaped again. A
  // character of several UTF-8 bytes becomes one question mark per byte; tabs and line ends are
  // replaced as well.
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: {
        const auto c = static_cast<unsigned char>(ch);
        // Control characters are not allowed in XML 1.0; bytes of another
        // encoding would make the document invalid UTF-8.
        out += (c >= 0x20 && c < 0x7F) ? ch : '?';
      }
    }
  }
  return out;
}

void line(std::string& out, double x1, double y1, double x2, double y2, const char* cls) {
  out += "<line class=\"" + std::string(cls) + "\" x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" +
         num(x2) + "\" y2=\"" + num(y2) + "\"/>\n";
}

// Only content is escaped. The extra attributes go in as they stand, right after the closing quote
// of y, so they must begin with a space.
void text(std::string& out, double x, double y, const char* cls, std::string_view content,
          const std::string& extra) {
  out += "<text class=\"" + std::string(cls) + "\" x=\"" + num(x) + "\" y=\"" + num(y) + "\"" + extra + ">" +
         escaped(content) + "</text>\n";
}

namespace {

// The frame, grid, labels and curve of one plot, in the geometry above.
void append_curve_panel(std::string& out, const PlotDescription& plot, std::span<const float> values) {
  const auto x_of = [&](double x) {
    return kLeft + (x - plot.x.lo) / (plot.x.hi - plot.x.lo) * (kRight - kLeft);
  };
  // Grid: minor lines halfway between the frequency ticks, major lines at them.
  const Ticks xt = axis_ticks(plot.x);
  // Minor lines are drawn first so that the major lines and the frame lie over them. The one after
  // the last tick is dropped when it would reach or pass the axis end.
  for (int32_t i = 0; i < xt.count; ++i) {
    const double half = xt.value[static_cast<std::size_t>(i)] + 0.5 * plot.x.step;
    if (half < plot.x.hi) line(out, x_of(half), kTop, x_of(half), kBottom, "minor");
  }
  for (int32_t i = 0; i < xt.count; ++i) {
    const double f = xt.value[static_cast<std::size_t>(i)];
    const double x = x_of(f);
    line(out, x, kTop, x, kBottom, "grid");
    text(out, x, kBottom + 18.0, "xlabel", tick_label(f, plot.x));
  }
  const Ticks yt = axis_ticks(plot.y);
  for (int32_t i = 0; i < yt.count; ++i) {
    const double v = yt.value[static_cast<std::size_t>(i)];
    const double y = y_of_value(v, plot.y);
    line(out, kLeft, y, kRight, y, "grid");
    text(out, kLeft - 8.0, y + 4.0, "ylabel", tick_label(v, plot.y));
  }
  out += "<rect class=\"frame\" x=\"" + num(kLeft) + "\" y=\"" + num(kTop) + "\" width=\"" +
         num(kRight - kLeft) + "\" height=\"" + num(kBottom - kTop) + "\"/>\n";
  text(out, (kLeft + kRight) / 2, kBottom + 44.0, "axis-title", plot.x_title);
  const double yc = (kTop + kBottom) / 2;
  // Turned about its own anchor point, so the title stays centred on the plot's height; the 18.00
  // in the transform must match the x passed here.
  text(out, 18.0, yc, "axis-title", plot.y_title, " transform=\"rotate(-90 18.00 " + num(yc) + ")\"");

  // The curve at full resolution, point k at k/(n-1) of the way across; a
  // curve that wraps is broken where it jumps across the range.
  const std::size_t n = values.size();
  // On a phase axis from -180 to 180 the limit is 180: a step from 179 to -179 breaks the curve,
  // one from 10 to 60 does not.
  const double jump = 0.5 * (plot.y.hi - plot.y.lo);
  for (std::size_t k = 0; k < n; ++k) {
    // At a break the open polyline is closed and point k starts the next one, so no segment joins
    // it to point k - 1.
    if (k == 0 || (plot.wraps && std::fabs(static_cast<double>(values[k]) - values[k - 1]) > jump)) {
      if (k > 0) out += "\"/>\n";
      out += "<polyline class=\"curve\" points=\"";
    } else {
      out += ' ';
    }
    // With 513 values, point 256 has t = 0.5 and x = 430. A single value sits at the left edge,
    // which avoids dividing zero by zero.
    const double t = n > 1 ? static_cast<double>(k) / static_cast<double>(n - 1) : 0.0;
    out += num(kLeft + t * (kRight - kLeft));
    out += ',';
    out += num(y_of_value(values[k], plot.y));
  }
  // An empty span opened no polyline, so there is none to close.
  if (n > 0) out += "\"/>\n";
}

}  // namespace

// The svg element is left open for the panels. The viewBox equals the size, so one user unit is
// one pixel at 100 %.
std::string svg_header(double height, const std::string& title) {
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(kWidth) + "\" height=\"" + num(height) +
         "\" viewBox=\"0 0 " + num(kWidth) + " " + num(height) + "\">\n";
  out += "<title>" + escaped(title) + "</title>\n";
  out +=
      "<style>\n"
      "text { font-family: sans-serif; font-size: 12px; fill: #222; }\n"
      ".title { font-size: 16px; text-anchor: middle; }\n"
      ".axis-title { font-size: 13px; text-anchor: middle; }\n"
      ".ylabel { text-anchor: end; }\n"
      ".xlabel { text-anchor: middle; }\n"
      ".caption { font-size: 13px; text-anchor: middle; }\n"
      ".warning { font-size: 13px; text-anchor: middle; fill: #c00000; }\n"
      ".grid { stroke: #d8d8d8; stroke-width: 1; }\n"
      ".minor { stroke: #eeeeee; stroke-width: 1; }\n"
      ".frame { fill: none; stroke: #444; stroke-width: 1.2; }\n"
      ".curve { fill: none; stroke: #1f5fa8; stroke-width: 1.4; stroke-linejoin: round; }\n"
      ".circle { fill: none; stroke: #888; stroke-width: 1; stroke-dasharray: 4 3; }\n"
      ".pole { stroke-width: 1.6; }\n"
      ".zero { fill: none; stroke: #1f7a3a; stroke-width: 1.6; }\n"
      ".stem { stroke: #1f5fa8; stroke-width: 1.2; }\n"
      ".tip { fill: #1f5fa8; }\n"
      "</style>\n";
  // Painted before anything else, since a later rectangle would hide the drawing.
  out +=
      "<rect x=\"0\" y=\"0\" width=\"" + num(kWidth) + "\" height=\"" + num(height) + "\" fill=\"white\"/>\n";
  return out;
}

std::string svg_plot_panel(const PlotDescription& plot, std::span<const float> values) {
  std::string out;
  // 513 points of about 14 characters take some 7 kB, so a plot of that size fits without the
  // string growing repeatedly.
  out.reserve(32768);
  text(out, kWidth / 2, 28.0, "title", plot.title);
  append_curve_panel(out, plot, values);
  return out;
}

std::string svg_document(const PlotDescription& plot, std::span<const float> values) {
  std::string out = svg_header(kHeight, plot.title);
  out += svg_plot_panel(plot, values);
  out += "</svg>\n";
  return out;
}

std::string svg_file_name(const std::string& plot_name) { return plot_name + ".svg"; }

std::string write_svg_file(const std::string& file_name, const std::string& document) {
  std::string reason;
  if (!console::write_whole_file(file_name, document, reason))
    return file_name + ": cannot be written (" + reason + ")";
  return {};
}

}  // namespace graph
