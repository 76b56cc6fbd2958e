#include "iir/design_entry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "iir/design_targets.hpp"

namespace iir {

namespace {

// The verdicts, with the peak within 1e-7 dB: filter.sos's sets its gain
// (to about 1e-8), the printed sections' gives the gain line its seven
// digits. filter.sos's verdict as stored needs its peak only within
// 0.002 dB, which only makes its passband verdict stricter by as much
// (a flat passband's peak to 1e-7 dB is many times dearer).
constexpr BandCheckTolerances kVerdictAndGain{1e-7, 1e-4, true};
constexpr BandCheckTolerances kSosVerdict{2e-3, 1e-4, true};
constexpr double kBandstopPassMargin = 1e-3, kBandstopStopMargin = 3e-3;

bool all_finite(const exact::DigitalDesign& d) {
  return std::all_of(d.sections.begin(), d.sections.end(), [](const Biquad& q) {
    return std::all_of(q.b.begin(), q.b.end(), [](double v) { return std::isfinite(v); }) &&
           std::all_of(q.a.begin(), q.a.end(), [](double v) { return std::isfinite(v); });
  });
}

exact::Specification specification_of(dsp::BandType type, const ExactRequest& r) {
  exact::Specification s;
  s.band = static_cast<exact::Band>(static_cast<int32_t>(type));
  s.ws = r.ws, s.wp = r.wp;
  s.ws1 = r.ws1, s.ws2 = r.ws2, s.wp1 = r.wp1, s.wp2 = r.wp2;
  s.fs = r.fs, s.as = r.as, s.ap = r.ap;
  return s;
}

// The report's denominators as 1 + a1/z + a2/z^2: its section in powers
// of z, B0 + B1 z + B2 z^2 over z^2 (B0 + B1 z over z for first order).
std::vector<std::array<double, 3>> report_denominators(const AnalogueFilter& reported) {
  std::vector<std::array<double, 3>> out;
  for (int32_t i = 0; i < reported.nsec; ++i) {
    const Section& s = reported.sections[i];
    if (s.b2 != 0.0f)
      out.push_back({1.0, static_cast<double>(s.b1) / s.b2, static_cast<double>(s.b0) / s.b2});
    else
      out.push_back({1.0, static_cast<double>(s.b0) / s.b1, 0.0});
  }
  return out;
}

// The sections' largest passband gain made 1 by the peak the check
// measured: the first numerator divided by it. (The rounding of a1 and a2
// moves the sections' response from that of the zeros and poles, whose
// gain k stays.)
void normalise_to_peak(exact::DigitalDesign& d, double log10_peak) {
  if (!std::isfinite(log10_peak) || d.sections.empty()) return;
  const double factor = std::pow(10.0, -log10_peak);
  for (double& b : d.sections.front().b) b *= factor;
}

// A bandstop's first numerator b0 + b1/z + b0/z^2 is, on the unit
// circle, (2 b0/z) (cos theta - x0) with x0 = -b1/(2 b0), the cosine of
// its zeros' angle; nothing for a numerator of another form.
std::optional<double> notch_cosine(const Biquad& q) {
  if (!(q.b[0] == q.b[2]) || !std::isnormal(q.b[0]) || !std::isfinite(q.b[1])) return std::nullopt;
  const double x0 = -q.b[1] / (2.0 * q.b[0]);
  if (!(std::abs(x0) < 1.0)) return std::nullopt;
  return x0;
}

// Scaled by c and rounded, b0' = c b0 (1 + e0) and b1' = c b1 (1 + e1)
// with |e| <= 2^-53 (b2' = b0', the same product), so the stored response
// is c (1 + e0) times the unscaled one times (x - x0')/(x - x0), x = cos
// theta, x0' = x0 (1 + e1)/(1 + e0): |x0' - x0| <= 2^-52 |x0| (1 + 2^-52).
// The constant does not move an attenuation (taken from the peak); the
// last factor moves the gain by at most -20 log10(1 - |x0' - x0|/D) dB
// where |x - x0| >= D. Over the passbands, which x0 lies outside, D is
// the distance of x0 from their cosines; the bound here doubles the
// error (for the rounding of x0 and the cosines). Infinity where x0 lies
// in or next to a passband.
double passband_change_db(double x0, const std::vector<Band>& passbands, double fs) {
  const double shift = 0x1p-51 * std::abs(x0);
  double distance = INFINITY;
  for (const Band& b : passbands) {
    const double high = std::cos(std::numbers::pi * (2.0 * b.lo / fs)),
                 low = std::cos(std::numbers::pi * (2.0 * b.hi / fs));
    distance = std::min(distance, x0 > high ? x0 - high : x0 < low ? low - x0 : 0.0);
  }
  distance -= 1e-14;
  if (!(distance > 0.0) || !(shift < 0.5 * distance)) return INFINITY;
  return -20.0 * std::log10(1.0 - shift / distance);
}

// The verdict of the stored bandstop sections as check_cascade to
// kSosVerdict would give it, without that check where it can be shown to
// meet. `before` is the check of the passbands before the scaling, with
// AP lowered by kBandstopPassMargin and twice the passbands' change
// (`shown_passbands` when that change is bounded, and the scaled notch
// kept its form with no product leaving the normal range): if it meets, every
// passband attenuation of the stored sections lies at least 1e-3 dB
// (more than the 1e-4 dB of its worst point and the 1e-7 dB of its peak)
// inside what that check allows, its found peak only lying below the
// true one. The stopbands are checked on the stored sections against the
// gain at the peak found before, a point of the passband that the true
// peak can only exceed, with AS raised by kBandstopStopMargin (above the
// 2e-3 dB by which that check's peak may fall short, and 1e-4 dB of the
// worst point). Where either does not meet, the full check decides.
CascadeCheck stored_bandstop_check(const std::vector<Biquad>& stored, const std::vector<Band>& bands,
                                   const ExactRequest& request, const BandCheck& before,
                                   bool shown_passbands) {
  if (shown_passbands && before.meets()) {
    std::vector<Band> stopbands = bands;
    std::erase_if(stopbands, [](const Band& b) { return b.passband; });
    const double at = before.peak_frequency;
    stopbands.insert(stopbands.begin(), Band{true, at, at, false, false});
    const BandCheck after = check_bands(stored, stopbands, request.fs, request.as + kBandstopStopMargin,
                                        request.ap, kVerdictAndGain);
    if (after.meets()) {
      BandCheck both = before;
      both.log10_peak = 0.0;
      both.bands.insert(both.bands.end(), after.bands.begin() + 1, after.bands.end());
      std::sort(both.bands.begin(), both.bands.end(),
                [](const BandWorst& x, const BandWorst& y) { return x.band.lo < y.band.lo; });
      // Its edges are judged again against AS and AP as typed: a miss
      // there, too, is left to the full check.
      CascadeCheck shown = cascade_check_of(both, request);
      if (shown.meets()) return shown;
    }
  }
  return check_cascade(stored, dsp::BandType::bandstop, request, kSosVerdict);
}

}  // namespace

SosDesign sos_design(dsp::BandType type, const ExactRequest& request, int32_t n, exact::Prototype prototype,
                     const AnalogueFilter& reported) {
  SosDesign out;
  out.design =
      exact::row_design(prototype, n, specification_of(type, request), report_denominators(reported));
  if (!all_finite(out.design)) return out;
  // The first numerator of a lowpass, highpass or bandpass is k (1, 2, 1),
  // k (1, -2, 1), k (1, 0, -1) or k (1, +-1, 0): scaled, its coefficients
  // keep those exact ratios (doubling is exact), so only the gain moves,
  // by an ulp, and the verdict taken before the scaling stands. A
  // bandstop's notch k (1, -2c, 1) does not keep its ratio: rounding moves
  // the zero pair, which next to a band edge near DC or FS/2 moves the
  // response there by 1e-4 dB (see stored_bandstop_check).
  if (type == dsp::BandType::bandstop) {
    const std::vector<Band> bands = request_bands(type, request);
    std::vector<Band> passbands = bands;
    std::erase_if(passbands, [](const Band& b) { return !b.passband; });
    const Biquad unscaled = out.design.sections.front();
    const std::optional<double> x0 = notch_cosine(unscaled);
    const double moved = x0 ? passband_change_db(*x0, passbands, request.fs) : INFINITY;
    // Where the change is not bounded, only the peak is measured here
    // (no limit on the passbands stops their searches at once).
    const double ap = std::isfinite(moved) ? request.ap - (kBandstopPassMargin + 2.0 * moved) : INFINITY;
    const BandCheck before =
        check_bands(out.design.sections, passbands, request.fs, request.as, ap, kVerdictAndGain);
    normalise_to_peak(out.design, before.log10_peak);
    const Biquad& scaled = out.design.sections.front();
    const bool kept = scaled.b[0] == scaled.b[2] && std::isnormal(scaled.b[0]) &&
                      (unscaled.b[1] == 0.0 ? scaled.b[1] == 0.0 : std::isnormal(scaled.b[1]));
    out.check =
        stored_bandstop_check(out.design.sections, bands, request, before, std::isfinite(moved) && kept);
    return out;
  }
  out.check = check_cascade(out.design.sections, type, request, kVerdictAndGain);
  normalise_to_peak(out.design, out.check.log10_peak);
  out.check.log10_peak = 0.0;
  return out;
}

IirDesign design_iir(const PrototypeKind& prototype, dsp::BandType type, const Request& request,
                     const ExactRequest& typed) {
  IirDesign d;
  d.type = type;
  d.request = request;
  d.exact = exact_request(type, typed, request);
  d.report = design_filter(type, request, compute_design_targets(type, request, pi_constant()), prototype);
  if (!d.ok()) return d;
  d.fields = section_fields(d.report.filter);
  d.printed_check = check_printed(d.report.filter, d.fields, type, request, kVerdictAndGain);

  // filter.sos keeps the reported order when its design of that order
  // meets the specification over the whole bands, and otherwise takes the
  // smallest higher order that does, up to the limit. Near the band limits
  // the single-precision order formula can fall short of what the
  // specification needs.
  const auto design_of = [&](int32_t n) {
    return sos_design(type, d.exact, n, prototype.chain, d.report.filter);
  };
  d.order = d.report.n;
  SosDesign made = design_of(d.order);
  d.sos_finite = all_finite(made.design);
  for (int32_t n = d.order + 1; !(d.sos_finite && made.check.meets()) && n <= kMaxOrder; ++n) {
    SosDesign higher = design_of(n);
    if (!all_finite(higher.design)) continue;
    d.order = n;
    made = std::move(higher);
    d.sos_finite = true;
  }
  d.sos = std::move(made.design);
  d.sos_check = std::move(made.check);
  return d;
}

IirDesign design_iir(const PrototypeKind& prototype, const IirRequest& r) {
  const auto f = [](double v) { return static_cast<float>(v); };
  const Request single{f(r.ws), f(r.wp), f(r.ws1), f(r.ws2), f(r.wp1), f(r.wp2), f(r.fs), f(r.as), f(r.ap)};
  const ExactRequest typed{r.ws, r.wp, r.ws1, r.ws2, r.wp1, r.wp2, r.fs, r.as, r.ap};
  return design_iir(prototype, r.type, single, typed);
}

}  // namespace iir
