#include "iirdesign/design_check.hpp"

#include <algorithm>
#include <cmath>

namespace iirdesign {

bool DesignCheck::sound() const {
  return stable && finite_peak && !bands.empty() &&
         std::all_of(bands.begin(), bands.end(), [](const BandResult& b) { return b.met; });
}

std::vector<dsp::Band> bands_of(const Specification& s) {
  const double top = s.fs / 2.0;
  switch (s.band) {
    case Band::lowpass: return {{true, 0.0, s.wp, false, true}, {false, s.ws, top, true, false}};
    case Band::highpass: return {{false, 0.0, s.ws, false, true}, {true, s.wp, top, true, false}};
    case Band::bandpass:
      return {{false, 0.0, s.ws1, false, true},
              {true, s.wp1, s.wp2, true, true},
              {false, s.ws2, top, true, false}};
    case Band::bandstop:
      return {{true, 0.0, s.wp1, false, true},
              {false, s.ws1, s.ws2, true, true},
              {true, s.wp2, top, true, false}};
  }
  return {};
}

namespace {

DesignCheck checked(const std::vector<dsp::Biquad>& sections, const Specification& spec,
                    const dsp::BandCheckTolerances& tolerances) {
  const dsp::BandCheck c = dsp::check_bands(sections, bands_of(spec), spec.fs, spec.as, spec.ap, tolerances);
  DesignCheck out;
  out.stable = c.unstable.empty();
  if (!out.stable) out.unstable_section = c.unstable.front().number;
  for (const dsp::Biquad& s : sections) {
    const double m = dsp::largest_pole_modulus(s);
    out.largest_pole_modulus = std::max(out.largest_pole_modulus, std::isnan(m) ? INFINITY : m);
  }
  for (const dsp::SectionPole& p : c.unstable)
    out.largest_pole_modulus = std::max(out.largest_pole_modulus, p.modulus);
  out.finite_peak = std::isfinite(c.log10_peak) && !c.bands.empty();
  out.peak_infinite = c.log10_peak > 0.0 && !std::isfinite(c.log10_peak);
  if (out.finite_peak) out.peak_db = 20.0 * c.log10_peak, out.peak_frequency = c.peak_frequency;
  for (const dsp::BandWorst& w : c.bands)
    out.bands.push_back(
        {w.band.passband, w.band.lo, w.band.hi, w.frequency, w.attenuation, !w.missed, !w.undecided});
  return out;
}

}  // namespace

DesignCheck check_design(const std::vector<dsp::Biquad>& sections, const Specification& spec,
                         CheckDepth depth) {
  // The figures to a few units of 1e-9 dB, as the log and the JSON print
  // them (the evaluation's own bound is 1e-9 dB).
  dsp::BandCheckTolerances figures;
  figures.peak_db = figures.band_db = 2e-9;
  if (depth == CheckDepth::figures) return checked(sections, spec, figures);
  // The verdict takes the largest passband gain to within kVerdictPeakDb
  // only. A band that meets by the search's early stop has shown it from
  // the gain's upper bound; one searched to its worst point is measured
  // from the found gain, up to kVerdictPeakDb short of the true one, so a
  // passband within that of its limit, or any miss, is decided again from
  // the gain to its last digits, with every band's figures.
  constexpr double kVerdictPeakDb = 2e-3;
  dsp::BandCheckTolerances verdict;
  verdict.peak_db = kVerdictPeakDb;
  verdict.verdict_only = true;
  DesignCheck out = checked(sections, spec, verdict);
  const bool settled =
      out.sound() && std::none_of(out.bands.begin(), out.bands.end(), [&](const BandResult& b) {
        return b.passband && b.attenuation > spec.ap + kCheckToleranceDb - kVerdictPeakDb;
      });
  return settled ? out : checked(sections, spec, figures);
}

}  // namespace iirdesign
