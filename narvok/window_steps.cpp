#include "narvok/window_steps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>

#include "base/format.hpp"
#include "narvok/windows.hpp"

namespace narvok {
namespace {

// Answers of narvok are fixed fields of 14 columns with 7 implied decimals.
float read_value(console::Console& console) { return console.read_real(14, 7); }

std::string value_field(float v) { return console::fixed_field(v, 14, 7); }
std::string length_field(int32_t n) { return console::int_field(n, 4); }

// The 9-blank indent of the value lines in the log.
constexpr const char* kLogIndent = "         ";

void log_label(console::RecordFile* log, const char* label) {
  if (log != nullptr) log->write_list({console::text(label)});
}

void log_value(console::RecordFile* log, float v, const char* unit = nullptr) {
  if (log == nullptr) return;
  if (unit != nullptr) {
    log->write_list({console::text(kLogIndent), console::real(v), console::text(unit)});
  } else {
    log->write_list({console::text(kLogIndent), console::real(v)});
  }
}

// Generalized Hamming coefficient, 0 <= alpha <= 1, asked again with the reason.
float generalized_hamming_alpha(console::Console& console, console::RecordFile* log) {
  float alpha = 0.0f;
  for (;;) {
    console.show(" SPECIFY ALPHA FOR GENERALIZED HAMMING WINDOW");
    alpha = read_value(console);
    if (alpha >= 0.0f && alpha <= 1.0f) break;
    console::out_of_range(console, alpha, "0 to 1");
  }
  log_label(log, "Alpha for Generalized Hamming Window:");
  log_value(log, alpha);
  return alpha;
}

// Kaiser attenuation in dB, 5 <= ATT <= 75, asked again with the reason.
float kaiser_attenuation(console::Console& console, console::RecordFile* log) {
  float att = 0.0f;
  for (;;) {
    console.show(" SPECIFY ATTENUATION IN DB FOR KAISER WINDOW");
    att = read_value(console);
    if (att >= 5.0f && att <= 75.0f) break;
    console::out_of_range(console, att, "5 to 75");
  }
  log_label(log, "Attenuation in dB for Kaiser Window:");
  log_value(log, att, " dB");
  return att;
}

// The Hann window is the raised cosine of a filter two longer, so its zero
// end values fall outside the filter. It computes nh + 1 values; at the top
// length the extra one is the last slot of w. A length beyond that (should
// a caller pass one) is computed in scratch storage, keeping w intact past
// the nh values the filter uses.
void hann_window(int32_t n, int32_t nh, int32_t parity, HalfWindow& w) {
  const float alpha = 0.5f;
  const float beta = static_cast<float>(1.0 - alpha);
  if (nh + 1 <= kHalfWindowCapacity) {
    wcosin(n + 2, w, nh + 1, parity, alpha, beta);
    return;
  }
  std::array<float, kHalfWindowCapacity + 1> scratch{};
  wcosin(n + 2, scratch, nh + 1, parity, alpha, beta);
  std::copy_n(scratch.begin(), std::min(nh, kHalfWindowCapacity), w.begin());
}

}  // namespace

ChebyshevSetup chebyshev_entry(console::Console& console, console::RecordFile* log, int32_t n,
                               int32_t final_n) {
  // The ripple is only checked and logged: DP follows from N and the width.
  float rdb = 0.0f;
  for (;;) {
    console.prompt(" SPECIFY CHEBYSHEV RIPPLE IN DB -->");
    rdb = read_value(console);
    if (rdb >= 5.0f && rdb <= 75.0f) break;
    console::out_of_range(console, rdb, "5 to 75");
  }

  float df = 0.0f;
  for (;;) {
    console.prompt(" SPECIFY TRANSITION WIDTH -->");
    df = read_value(console);
    if (df <= 0.0f || df >= 0.5f) {
      console::out_of_range(console, df, "more than 0 and less than 0.5");
      continue;
    }
    // cosh((N-1)*acosh(1/cos(pi*DF))) must stay a finite single-precision
    // number and DP a normal one, for the entered and the final length.
    const ChebyshevFit fit = chebyshev_fit(n, final_n, df);
    if (fit == ChebyshevFit::Fits) break;
    if (fit == ChebyshevFit::TooWide) {
      console.show(" TRANSITION WIDTH TOO LARGE FOR NF=" + length_field(final_n) + ", LARGEST IS" +
                   value_field(chebyshev_largest_width(n, final_n)) + ", REENTER");
    } else {
      console.show(" TRANSITION WIDTH TOO SMALL FOR NF=" + length_field(final_n) + ", SMALLEST IS" +
                   value_field(chebyshev_smallest_width(n, final_n)) + ", REENTER");
    }
  }

  log_label(log, "Chebyshev Ripple:");
  log_value(log, rdb, " dB");
  log_label(log, "Transition Width:");
  log_value(log, df);

  const ChebyshevParameters p = chparm(n, df);
  return {p.dp, df, p.x0, p.xn, rdb};
}

std::optional<WindowType> window_from_menu(int32_t answer) {
  if (answer < 1 || answer > static_cast<int32_t>(kWindows.size())) return std::nullopt;
  return kWindows[static_cast<std::size_t>(answer - 1)].type;
}

const WindowEntry& window_entry(WindowType type) {
  for (const WindowEntry& entry : kWindows)
    if (entry.type == type) return entry;
  throw std::invalid_argument("unknown window type " + std::to_string(static_cast<int32_t>(type)));
}

void ask_window_value(console::Console& console, console::RecordFile* log, WindowType window_type,
                      WindowValues& values) {
  if (window_type == WindowType::kGeneralizedHamming) values.alpha = generalized_hamming_alpha(console, log);
  if (window_type == WindowType::kKaiser) values.attenuation = kaiser_attenuation(console, log);
}

std::vector<std::string> compute_window(WindowType window_type, int32_t n, int32_t nh, int32_t parity,
                                        const WindowValues& values, HalfWindow& w) {
  std::vector<std::string> report;
  const auto alpha_line = [](float alpha) { return " ALPHA = " + value_field(alpha); };
  switch (window_type) {
    case WindowType::kRectangular:
      // w stays 1.0; the designer does not apply it.
      report.push_back(" RECTANGULAR WINDOW-NF=" + length_field(n));
      break;
    case WindowType::kTriangular:
      wtrian(n, w, nh, parity);
      report.push_back(" TRIANGULAR WINDOW-NF=" + length_field(n));
      break;
    case WindowType::kHamming: {
      const float alpha = 0.54f;
      report.push_back(" HAMMING WINDOW-NF=" + length_field(n));
      wcosin(n, w, nh, parity, alpha, static_cast<float>(1.0 - alpha));
      report.push_back(alpha_line(alpha));
      break;
    }
    case WindowType::kGeneralizedHamming:
      report.push_back(" GENERALIZED HAMMING WINDOW-NF=" + length_field(n));
      wcosin(n, w, nh, parity, values.alpha, static_cast<float>(1.0 - values.alpha));
      report.push_back(alpha_line(values.alpha));
      break;
    case WindowType::kHann:
      report.push_back(" HANNING WINDOW-NF=" + length_field(n));  // the filter's own length
      hann_window(n, nh, parity, w);
      report.push_back(alpha_line(0.5f));
      break;
    case WindowType::kKaiser: {
      const float beta = kaiser_beta(values.attenuation);
      wkaisr(n, w, nh, parity, beta);
      report.push_back(" KAISER WINDOW-NF=" + length_field(n));
      report.push_back(" ATT= " + value_field(values.attenuation) + "BETA= " + value_field(beta));
      break;
    }
    case WindowType::kChebyshev: {
      const ChebyshevSetup& chebyshev = values.chebyshev;
      wcheby(n, w, nh, parity, chebyshev.dp, chebyshev.x0);
      report.push_back(" CHEBYSHEV WINDOW-NF=" + length_field(n));
      report.push_back(" DP= " + value_field(chebyshev.dp) + "DF= " + value_field(chebyshev.df));
      // The sidelobe level is fixed by N and DF; say so where it is far from
      // the ripple that was entered (the log shows that one).
      if (const double level = -20.0 * std::log10(static_cast<double>(chebyshev.dp));
          !(std::abs(level - chebyshev.ripple_db) <= 1.0)) {
        const std::string dp = value_field(chebyshev.dp);
        char db[32];
        std::snprintf(db, sizeof db, "%.2f", std::isfinite(level) ? level : 0.0);
        report.push_back("    The ripple follows from the length and the width: DP = " +
                         dp.substr(dp.find_first_not_of(' ')) + " (" + db +
                         " dB); the ripple entered is not used.");
      }
      break;
    }
  }
  return report;
}

void window_step(console::Console& console, console::RecordFile* log, WindowType window_type, int32_t n,
                 int32_t nh, int32_t parity, HalfWindow& w, const ChebyshevSetup& chebyshev) {
  WindowValues values;
  values.chebyshev = chebyshev;
  ask_window_value(console, log, window_type, values);
  for (const std::string& line : compute_window(window_type, n, nh, parity, values, w)) console.notice(line);
}

}  // namespace narvok
