/*
 * Designs symmetric filters by the window method, working on half responses counted outward from
 * the centre. The dialogue functions gather a WindowRequest from the console, asking again until
 * the cutoffs are valid; the numeric functions turn that request into coefficients without
 * touching the console. wdesig joins the two, shows the report lines and hands the final length
 * back through n. The numeric order is fixed: ideal response, window weights, then the complement
 * for highpass and bandstop.
 */
#include "narvok/wdesig.hpp"

#include <cmath>
#include <string>

#include "narvok/window_steps.hpp"

namespace narvok {
namespace {

using console::fixed_field;
using console::int_field;
using console::real;
using console::text;

const char* const kLogIndent = "         ";  // nine blanks before a logged value

float single_pi() { return static_cast<float>(4.0 * std::atan(1.0)); }

std::string out_of_bounds_record(float value) {
  return " VALUE OF FC=" + fixed_field(value, 14, 7) + " IS OUT OF BOUNDS, REENTER";
}

float read_cutoff(console::Console& console, console::RecordFile* log) {
  for (;;) {
    console.show(" SPECIFY IDEAL CUTOFF FREQUENCY");
    const float fc = console.read_real(14, 7);
    if (fc > 0.0f && fc < 0.5f) {
      if (log) {
        log->write_list({text("Cutoff Frequency:")});
        log->write_list({text(kLogIndent), real(fc)});
      }
      return fc;
    }
    console.show(out_of_bounds_record(fc));
    console.notice("    The cutoff frequency must be more than 0 and less than 0.5");
  }
}

void read_band_edges(console::Console& console, console::RecordFile* log, dsp::BandType filter_type,
                     Cutoffs& cutoffs) {
  for (;;) {
    console.prompt(" SPECIFY LOWER CUTOFF FREQUENCY -->");
    const float fl = console.read_real(14, 7);
    console.prompt(" SPECIFY UPPER CUTOFF FREQUENCY -->");
    const float fh = console.read_real(14, 7);
    // Neither edge is stored or logged until the pair passes together, so a refused pair leaves
    // cutoffs as it was and both edges are asked again.
    if (fl > 0.0f && fl < 0.5f && fh > 0.0f && fh < 0.5f && fh > fl) {
      cutoffs.fl = fl;
      cutoffs.fh = fh;
      if (log) {
        log->write_list({text("Lower Cutoff Frequency:")});
        log->write_list({text(kLogIndent), real(fl)});
        log->write_list({text("Upper Cutoff Frequency:")});
        log->write_list({text(kLogIndent), real(fh)});
      }
      return;
    }
    // Edges beyond 0 .. 0.5 and a reversed pair get their message and the
    // rule; an edge of exactly 0 or 0.5 and equal edges, which have no
    // message of their own, say why they are asked again.
    bool edge_outside = false;
    for (const float edge : {fl, fh}) {
      if (edge < 0.0f || edge > 0.5f) {
        console.show(out_of_bounds_record(edge));
        edge_outside = true;
      } else if (edge == 0.0f || edge == 0.5f) {
        console::out_of_range(console, edge, "more than 0 and less than 0.5");
      }
    }
    if (edge_outside) console.notice("    The cutoff frequencies must be more than 0 and less than 0.5");
    if (fl > fh) {
      console.show(" FH=" + fixed_field(fh, 14, 7) + " IS SMALLER THAN FL=" + fixed_field(fl, 14, 7) +
                   " REENTER         DATA");
    }
    // Equal edges reach only this notice, while a reversed pair such as 0.3 and 0.2 gets the
    // record above as well.
    if (fl >= fh) {
      console.notice(std::string("    For a ") +
                     (filter_type == dsp::BandType::bandpass ? "bandpass" : "bandstop") +
                     " the lower cutoff frequency must lie below the upper one");
    }
  }
}

}  // namespace

// A lowpass value is sin(2*pi*fc*x)/(pi*x). For a band, the difference of two such lowpasses is
// written as the product 2*cos(pi*(fl+fh)*x)*sin(pi*(fh-fl)*x)/(pi*x). A highpass or bandstop gets
// its lowpass or bandpass prototype here, still to be complemented.
void ideal_half_response(int32_t n, dsp::BandType filter_type, const Cutoffs& cutoffs, CoefficientArray& c) {
  const float pi = single_pi();
  const int32_t nh = (n + 1) / 2;
  const int32_t parity = n % 2;
  const bool band = dsp::is_band(filter_type);
  const float fw = band ? cutoffs.fh - cutoffs.fl : cutoffs.fc;
  const float band_sum = cutoffs.fl + cutoffs.fh;
  // At the centre the quotient would be 0/0, so its limit is stored directly and the loop starts
  // at k = 2. An even length has no centre sample: its loop starts at k = 1 with x = 0.5. With n =
  // 5 and fc = 0.25, c begins with 0.5, then sin(pi/2)/pi, about 0.318.
  if (parity == 1) c[0] = 2.0f * fw;
  for (int32_t k = parity + 1; k <= nh; ++k) {
    const float x = static_cast<float>(k - 1) + (parity == 0 ? 0.5f : 0.0f);
    const float a = pi * x;
    float b = a * fw;
    if (!band) b = 2.0f * b;
    float ck = static_cast<float>(std::sin(static_cast<double>(b))) / a;
    if (band) {
      const float shift = static_cast<float>(std::cos(static_cast<double>(band_sum * a)));
      ck = ck * shift * 2.0f;
    }
    c[k - 1] = ck;
  }
}

// Entry 0 must be the centre tap: only there does the unit impulse add its 1, and elsewhere the
// sign just flips.
void complement_half_response(int32_t nh, CoefficientArray& c) {
  for (int32_t k = 2; k <= nh; ++k) c[k - 1] = -c[k - 1];
  c[0] = 1.0f - c[0];
}

void expand_symmetric(int32_t n, const CoefficientArray& c, CoefficientArray& full) {
  // Positions are counted from 1 as in the half-response layout: c(1) is
  // the centre (odd n) or one of the two middle values (even n).
  const int32_t m = n % 2 == 0 ? n / 2 : (n + 1) / 2;
  // For n = 5 (m = 3) this gives c[2], c[1], c[0], and the odd branch then copies full[1] and
  // full[0] without repeating the centre. For n = 4 the even branch repeats both values, giving
  // c[1], c[0], c[0], c[1].
  for (int32_t i = 1; i <= m; ++i) full[i - 1] = c[m - i];
  if (n % 2 == 0) {
    for (int32_t i = 1; i <= m; ++i) full[m + i - 1] = full[m - i];
  } else {
    for (int32_t i = 1; i <= m - 1; ++i) full[m + i - 1] = full[m - i - 1];
  }
}

std::vector<std::string> windowed_half_response(const WindowRequest& request, CoefficientArray& c) {
  const int32_t n = final_length(request);
  const int32_t nh = (n + 1) / 2;
  ideal_half_response(n, request.type, request.cutoffs, c);
  HalfWindow w;
  for (int32_t k = 0; k < nh; ++k) w[k] = 1.0f;
  std::vector<std::string> report = compute_window(request.window, n, nh, n % 2, request.values, w);
  if (request.window != WindowType::kRectangular) {
    for (int32_t k = 0; k < nh; ++k) c[k] = w[k] * c[k];
  }
  // Complementing after the weights are applied keeps the unit impulse itself unweighted.
  // final_length has already made n odd for these types, so c[0] is the centre.
  if (needs_odd_length(request.type)) complement_half_response(nh, c);
  return report;
}

WindowRequest ask_window_request(console::Console& console, console::RecordFile* log, int32_t n,
                                 dsp::BandType filter_type, WindowType window_type) {
  const WindowEntry& window = window_entry(window_type);
  if (n > kMaxLength || (n >= window.refused_from && n < window.shortest_length)) {
    console.show(" " + int_field(n, 4) + " IS OUTOF BOUND");
    console.plain_stop();
  }
  WindowRequest request;
  request.type = filter_type;
  request.window = window_type;
  request.length = n;
  if (dsp::is_band(filter_type)) {
    read_band_edges(console, log, filter_type, request.cutoffs);
  } else {
    request.cutoffs.fc = read_cutoff(console, log);
  }
  // The odd-length rule comes after the Chebyshev parameters, which belong
  // to the length entered; the window itself gets the final length.
  const int32_t final_n = final_length(request);
  if (window_type == WindowType::kChebyshev) {
    request.values.chebyshev = chebyshev_entry(console, log, n, final_n);
  }
  if (final_n != n) {
    console.notice(console::list_record({text("Number of Filters must be an odd integer for High-")}));
    console.notice(console::list_record({text("Pass or Band-Stop filters, therefore increased by 1")}));
  }
  ask_window_value(console, log, window_type, request.values);
  return request;
}

Cutoffs wdesig(console::Console& console, console::RecordFile* log, int32_t& n, dsp::BandType filter_type,
               WindowType window_type, CoefficientArray& c) {
  const WindowRequest request = ask_window_request(console, log, n, filter_type, window_type);
  for (const std::string& line : windowed_half_response(request, c)) console.notice(line);
  // Set only after the request is built, since ask_window_request needs the length as entered; a
  // highpass entered as 20 comes back as 21.
  n = final_length(request);
  return request.cutoffs;
}

}  // namespace narvok
