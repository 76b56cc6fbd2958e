#include "graph/svg_plot.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace graph {
namespace {

// Drawing geometry in SVG user units (pixels at 100 %).
constexpr double kWidth = 800.0;
constexpr double kHeight = 480.0;
constexpr double kLeft = 90.0;    // plot area
constexpr double kRight = 770.0;
constexpr double kTop = 50.0;
constexpr double kBottom = 400.0;

double x_of_frequency(double f) { return kLeft + f / kMaxFrequency * (kRight - kLeft); }
double y_of_value(double v, const Axis& y) {
  return kTop + (y.hi - v) / (y.hi - y.lo) * (kBottom - kTop);
}

// Coordinates with two decimals, whatever the C locale says.
std::string num(double v) {
  std::array<char, 48> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v + 0.0,
                               std::chars_format::fixed, 2);
  return std::string(buf.data(), r.ptr);
}

std::string escaped(std::string_view text) {
  std::string out;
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
  out += "<line class=\"" + std::string(cls) + "\" x1=\"" + num(x1) + "\" y1=\"" + num(y1) +
         "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) + "\"/>\n";
}

void text(std::string& out, double x, double y, const char* cls, std::string_view content,
          const std::string& extra = {}) {
  out += "<text class=\"" + std::string(cls) + "\" x=\"" + num(x) + "\" y=\"" + num(y) + "\"" +
         extra + ">" + escaped(content) + "</text>\n";
}

}  // namespace

std::string svg_document(const PlotDescription& plot, const Curve& curve) {
  std::string out;
  out.reserve(16384);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(kWidth) + "\" height=\"" +
         num(kHeight) + "\" viewBox=\"0 0 " + num(kWidth) + " " + num(kHeight) + "\">\n";
  out += "<title>" + escaped(plot.title) + "</title>\n";
  out +=
      "<style>\n"
      "text { font-family: sans-serif; font-size: 12px; fill: #222; }\n"
      ".title { font-size: 16px; text-anchor: middle; }\n"
      ".axis-title { font-size: 13px; text-anchor: middle; }\n"
      ".ylabel { text-anchor: end; }\n"
      ".xlabel { text-anchor: middle; }\n"
      ".grid { stroke: #d8d8d8; stroke-width: 1; }\n"
      ".minor { stroke: #eeeeee; stroke-width: 1; }\n"
      ".frame { fill: none; stroke: #444; stroke-width: 1.2; }\n"
      ".curve { fill: none; stroke: #1f5fa8; stroke-width: 1.4; stroke-linejoin: round; }\n"
      "</style>\n";
  out += "<rect x=\"0\" y=\"0\" width=\"" + num(kWidth) + "\" height=\"" + num(kHeight) +
         "\" fill=\"white\"/>\n";
  text(out, kWidth / 2, 28.0, "title", plot.title);

  // Grid: minor lines every 0.05 in frequency, major lines at the ticks.
  for (int32_t i = 1; i < 10; i += 2) {
    const double x = x_of_frequency(0.05 * i);
    line(out, x, kTop, x, kBottom, "minor");
  }
  const Ticks xt = axis_ticks(kFrequencyAxis);
  for (int32_t i = 0; i < xt.count; ++i) {
    const double f = xt.value[static_cast<std::size_t>(i)];
    const double x = x_of_frequency(f);
    line(out, x, kTop, x, kBottom, "grid");
    text(out, x, kBottom + 18.0, "xlabel", tick_label(f, kFrequencyAxis));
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
  text(out, (kLeft + kRight) / 2, kBottom + 44.0, "axis-title", "normalised frequency (f/fs)");
  const double yc = (kTop + kBottom) / 2;
  text(out, 18.0, yc, "axis-title", plot.y_title,
       " transform=\"rotate(-90 18.00 " + num(yc) + ")\"");

  // The curve at full resolution: point k at frequency k/1024.
  out += "<polyline class=\"curve\" points=\"";
  for (int32_t k = 0; k < kPointCount; ++k) {
    if (k > 0) out += ' ';
    out += num(x_of_frequency(k * kFrequencyStep));
    out += ',';
    out += num(y_of_value(curve[static_cast<std::size_t>(k)], plot.y));
  }
  out += "\"/>\n";
  out += "</svg>\n";
  return out;
}

std::string svg_file_name(const std::string& plot_name) { return plot_name + ".svg"; }

std::string write_svg_file(const std::string& file_name, const std::string& document) {
  const std::string temporary = file_name + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return file_name + ": cannot be written (" + std::strerror(errno) + ")";
    out << document;
    out.flush();
    if (!out) {
      const std::string reason = std::strerror(errno);
      out.close();
      std::remove(temporary.c_str());
      return file_name + ": cannot be written (" + reason + ")";
    }
  }
  if (std::rename(temporary.c_str(), file_name.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    std::remove(temporary.c_str());
    return file_name + ": cannot be written (" + reason + ")";
  }
  return {};
}

}  // namespace graph
