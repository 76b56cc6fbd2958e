#include "graph/plot_axes.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace graph {
namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

std::string fixed(double value, int decimals) {
  std::array<char, 64> buf{};
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
  return std::string(buf.data(), r.ptr);
}

std::string scientific(double value, int digits) {
  std::array<char, 64> buf{};
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific, digits);
  return std::string(buf.data(), r.ptr);
}

// Shortest general form, for the data range in a title.
std::string general(double value) {
  std::array<char, 64> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<float>(value));
  return std::string(buf.data(), r.ptr);
}

}  // namespace

PlotKind plot_kind(std::string_view plot_name) {
  if (equal_ignoring_case(plot_name, "LINPLOT")) return PlotKind::Linear;
  if (equal_ignoring_case(plot_name, "LOGPLOT")) return PlotKind::Logarithmic;
  if (equal_ignoring_case(plot_name, "PHAPLOT")) return PlotKind::Phase;
  return PlotKind::Other;
}

Ticks axis_ticks(const Axis& axis) {
  Ticks ticks;
  // Ticks are whole multiples of the step, counted from lo/step, so that
  // repeated addition does not drift (0.1 + 0.1 + 0.1 != 0.3).
  // The small margin keeps an end that is a multiple up to rounding.
  const double first = std::ceil(axis.lo / axis.step - 1e-6);
  const double last = std::floor(axis.hi / axis.step + 1e-6);
  for (double k = first; k <= last && ticks.count < kMaxTicks; k += 1.0) {
    double v = k * axis.step;
    if (std::fabs(v) < axis.step * 1e-9) v = 0.0;  // no "-0" label
    ticks.value[static_cast<std::size_t>(ticks.count++)] = v;
  }
  return ticks;
}

std::string tick_label(double value, const Axis& axis) {
  // Enough decimals to tell neighbouring ticks apart: 0.2 -> 1, 0.05 -> 2, 10 -> 0.
  // Clamped in double before the conversion: an axis of no finite step
  // must not reach the int conversion (undefined beyond its range).
  const int decimals = static_cast<int>(std::clamp(std::ceil(-std::log10(axis.step) - 1e-9), 0.0, 400.0));
  const double largest = std::max(std::fabs(axis.lo), std::fabs(axis.hi));
  if (decimals <= 6 && largest < 1e7) {
    std::string s = fixed(value + 0.0, decimals);
    if (static_cast<int32_t>(s.size()) <= kMaxLabelWidth) return s;
  }
  // Scientific: enough mantissa digits to tell ticks apart, up to two
  // ("-1.05e-30", 9 characters). Only a range narrower than a hundredth of
  // its own size beyond 1e7 could need more; no curve of the suite does.
  const double needed = std::floor(std::log10(largest)) - std::floor(std::log10(axis.step));
  return scientific(value + 0.0, static_cast<int>(std::clamp(std::isnan(needed) ? 1.0 : needed, 1.0, 2.0)));
}

Axis nice_axis(double lo, double hi) {
  // Values beyond the drawable range are held at it, and values so small
  // that the step's power of ten would fall into the subnormals (where a
  // division loses every digit, or gives infinity and NaN) count as 0: an
  // axis is only ever formed from numbers it can divide by.
  static constexpr double kLargest = 1e300;
  static constexpr double kSmallest = 1e-290;
  const auto drawable = [](double v) {
    if (std::isnan(v) || std::fabs(v) < kSmallest) return 0.0;
    return std::clamp(v, -kLargest, kLargest);
  };
  lo = drawable(lo);
  hi = drawable(hi);
  if (lo > hi) std::swap(lo, hi);
  // A flat curve (or one flatter than single precision can resolve) gets a
  // range of +-10 % around its value, or +-1 around zero.
  const double centre = 0.5 * (lo + hi);
  if (hi - lo <= std::max(std::fabs(centre) * 1e-6, kSmallest)) {
    const double half = centre != 0.0 ? std::fabs(centre) * 0.1 : 1.0;
    lo = centre - half;
    hi = centre + half;
  }
  // Aim at five intervals; rounding the step to 1, 2 or 5 times a power of
  // ten keeps between about 3 and 10 intervals once lo and hi are rounded out.
  const double raw = (hi - lo) / 5.0;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double r = raw / magnitude;
  const double m = r < 1.5 ? 1.0 : r < 3.0 ? 2.0 : r < 7.0 ? 5.0 : 10.0;
  const double step = m * magnitude;
  return Axis{std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
}

Axis frequency_axis(double top) {
  if (!(top > 0.0)) return kFrequencyAxis;
  return Axis{0.0, top, nice_axis(0.0, top).step};
}

PlotDescription describe_plot(std::string_view plot_name, const Curve& curve) {
  const auto [min_it, max_it] = std::minmax_element(curve.begin(), curve.end());
  const double data_lo = *min_it;
  const double data_hi = *max_it;

  PlotDescription d;
  d.kind = plot_kind(plot_name);
  const std::string name(plot_name);
  switch (d.kind) {
    case PlotKind::Linear:
      d.title = name + ": normalised squared magnitude |H|^2 / max |H|^2";
      d.y_title = "|H|^2 / max |H|^2";
      d.y = Axis{0.0, 1.0, 0.2};
      break;
    case PlotKind::Logarithmic:
      d.title = name + ": level in dB, 20 log10(|H| / max |H|)";
      d.y_title = "level (dB)";
      d.y = Axis{-70.0, 0.0, 10.0};
      break;
    case PlotKind::Phase:
      d.title = name + ": phase in degrees";
      d.y_title = "phase (degrees)";
      d.y = Axis{-90.0, 90.0, 30.0};
      d.wraps = true;
      break;
    case PlotKind::Other:
      d.title = name + ": values from " + general(data_lo) + " to " + general(data_hi);
      d.y_title = "value";
      d.y = nice_axis(data_lo, data_hi);
      return d;
  }
  if (data_lo < d.y.lo || data_hi > d.y.hi) {
    d.y = nice_axis(std::min(data_lo, d.y.lo), std::max(data_hi, d.y.hi));
  }
  return d;
}

}  // namespace graph

namespace graph {

Ticks log_axis_ticks(const Axis& log_axis) {
  Ticks ticks;
  const double a = std::min(log_axis.lo, log_axis.hi);
  const double b = std::max(log_axis.lo, log_axis.hi);
  const auto add_all = [&](std::initializer_list<double> mantissas, int32_t every) {
    Ticks t;
    const double first = std::floor(a);
    for (double d = first; d <= std::ceil(b) && t.count < kMaxTicks; d += every) {
      for (double m : mantissas) {
        const double v = d + std::log10(m);
        if (v >= a - 1e-9 && v <= b + 1e-9 && t.count < kMaxTicks)
          t.value[static_cast<std::size_t>(t.count++)] = v;
      }
    }
    return t;
  };
  if (!(b - a < 1e4) || !std::isfinite(a)) return ticks;  // never more decades than the double range
  const auto decades = static_cast<int32_t>(std::floor(b) - std::ceil(a)) + 1;
  if (decades >= 2) {
    // Every decade, or every second, fifth, ... when they are too many.
    int32_t every = 1;
    for (int32_t m : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
      every = m;
      if (decades / m < kMaxTicks) break;
    }
    return add_all({1.0}, every);
  }
  ticks = add_all({1.0, 2.0, 5.0}, 1);
  if (ticks.count >= 2) return ticks;
  // Less than a factor of 2.5: round linear steps, placed on the log axis.
  const Axis linear = nice_axis(std::pow(10.0, a), std::pow(10.0, b));
  const Ticks lt = axis_ticks(linear);
  ticks = Ticks{};
  for (int32_t i = 0; i < lt.count; ++i) {
    const double v = lt.value[static_cast<std::size_t>(i)];
    if (v > 0.0 && std::log10(v) >= a - 1e-9 && std::log10(v) <= b + 1e-9) {
      ticks.value[static_cast<std::size_t>(ticks.count++)] = std::log10(v);
    }
  }
  return ticks;
}

std::string log_tick_label(double log_value) {
  // Six significant digits at most: "0.001", "200", "1e+06".
  std::array<char, 64> buf{};
  const double v = std::pow(10.0, log_value);
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general, 6);
  return std::string(buf.data(), r.ptr);
}

}  // namespace graph
