#include "iir/design_entry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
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

bool all_finite(const exact::DigitalDesign& d) {
  return std::all_of(d.sections.begin(), d.sections.end(), [](const Biquad& q) {
    return std::all_of(q.b.begin(), q.b.end(), [](double v) { return std::isfinite(v); }) &&
           std::all_of(q.a.begin(), q.a.end(), [](double v) { return std::isfinite(v); });
  });
}

exact::Specification specification_of(FilterType type, const ExactRequest& r) {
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
void normalise_to_peak(exact::DigitalDesign& d, const CascadeCheck& check) {
  if (!std::isfinite(check.log10_peak) || d.sections.empty()) return;
  const double factor = std::pow(10.0, -check.log10_peak);
  for (double& b : d.sections.front().b) b *= factor;
}

}  // namespace

SosDesign sos_design(FilterType type, const ExactRequest& request, int32_t n, exact::Prototype prototype,
                     const AnalogueFilter& reported) {
  SosDesign out;
  out.design =
      exact::row_design(prototype, n, specification_of(type, request), report_denominators(reported));
  if (!all_finite(out.design)) return out;
  out.check = check_cascade(out.design.sections, type, request, kVerdictAndGain);
  normalise_to_peak(out.design, out.check);
  // The first numerator of a lowpass, highpass or bandpass is k (1, 2, 1),
  // k (1, -2, 1), k (1, 0, -1) or k (1, +-1, 0): scaled, its coefficients
  // keep those exact ratios (doubling is exact), so only the gain moves,
  // by an ulp, and the verdict stands. A bandstop's notch k (1, -2c, 1)
  // does not keep its ratio: rounding moves the zero pair, which next to a
  // band edge near DC or FS/2 moves the response there by 1e-4 dB, so its
  // verdict is taken again on the coefficients as stored.
  if (type == FilterType::kBandstop)
    out.check = check_cascade(out.design.sections, type, request, kSosVerdict);
  else
    out.check.log10_peak = 0.0;
  return out;
}

IirDesign design_iir(const PrototypeKind& prototype, FilterType type, const Request& request,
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
