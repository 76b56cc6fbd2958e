#include "narvok/achieved_response.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace narvok {

namespace {

struct Region {
  bool passband = false;
  double lo = 0.0, hi = 0.0;
};

std::vector<Region> ideal_regions(dsp::BandType type, const Cutoffs& c) {
  switch (type) {
    case dsp::BandType::lowpass: return {{true, 0.0, c.fc}, {false, c.fc, 0.5}};
    case dsp::BandType::highpass: return {{false, 0.0, c.fc}, {true, c.fc, 0.5}};
    case dsp::BandType::bandpass: return {{false, 0.0, c.fl}, {true, c.fl, c.fh}, {false, c.fh, 0.5}};
    case dsp::BandType::bandstop: return {{true, 0.0, c.fl}, {false, c.fl, c.fh}, {true, c.fh, 0.5}};
  }
  return {};
}

std::vector<double> cutoff_list(dsp::BandType type, const Cutoffs& c) {
  if (type == dsp::BandType::lowpass || type == dsp::BandType::highpass) return {c.fc};
  return {c.fl, c.fh};
}

double decibels(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-300)); }

std::string fixed(double v, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, std::isfinite(v) ? v : 0.0);
  return text;
}

// An edge on the printed grid of 4 decimals, rounded up or down.
double up4(double f) { return std::ceil(f * 1e4) / 1e4; }
double down4(double f) { return std::floor(f * 1e4) / 1e4; }
double nearest4(double f) { return std::round(f * 1e4) / 1e4; }

// How close to the largest estimate a peak's estimate must come to be
// refined: the cubic's estimates lie within about 1e-4 of a lobe's height.
constexpr double kRefineWithin = 1e-3;

// The largest | |A(f)| - target | over [lo, hi] (target 0 or 1): the ends,
// summed directly; every extremum of A between them, estimated by the
// cubic through the grid's neighbours and, where the estimate comes near
// the largest, refined to the exact extremum; and, for the target 1, a
// sign change of A, where |A| is 0.
double band_peak(const TapResponse& r, double lo, double hi, double target) {
  const auto distance = [target](double a) { return std::fabs(std::fabs(a) - target); };
  const TapResponse::Point at_lo = r.at(lo), at_hi = r.at(hi);
  double best = std::max(distance(at_lo.a), distance(at_hi.a));
  if (!(hi > lo)) return best;

  struct Candidate {
    double estimate, f0, f1;
  };
  std::vector<Candidate> candidates;
  const int32_t first = std::max<int32_t>(0, static_cast<int32_t>(std::ceil(lo * r.grid_size())));
  const int32_t last = std::min(r.last_point(), static_cast<int32_t>(std::floor(hi * r.grid_size())));
  double f0 = lo, a0 = at_lo.a, s0 = at_lo.slope;
  for (int32_t k = first; k <= last + 1; ++k) {
    double f1, a1, s1;
    if (k <= last) {
      f1 = r.frequency(k);
      if (!(f1 > f0) || !(f1 < hi)) continue;
      a1 = r.amplitude(k);
      s1 = r.slope(k);
    } else {
      f1 = hi;
      a1 = at_hi.a;
      s1 = at_hi.slope;
    }
    if (target != 0.0 && ((a0 < 0.0) != (a1 < 0.0))) best = std::max(best, target);
    if ((s0 >= 0.0 && s1 < 0.0) || (s0 <= 0.0 && s1 > 0.0)) {
      const TapResponse::Extremum e = TapResponse::cubic_extremum(f0, a0, s0, f1, a1, s1);
      candidates.push_back({distance(e.a), f0, f1});
    }
    f0 = f1;
    a0 = a1;
    s0 = s1;
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& x, const Candidate& y) { return x.estimate > y.estimate; });
  for (const Candidate& c : candidates) {
    if (c.estimate < (1.0 - kRefineWithin) * best) break;
    best = std::max(best, distance(r.extremum(c.f0, c.f1).a));
  }
  return best;
}

// The band found beside the cutoffs, on the grid, then refined.
struct FoundStop {
  int32_t null_lo = 0, null_hi = 0;
  double delta = 0.0;
};

}  // namespace

AchievedResponse achieved_response(const TapResponse& r, dsp::BandType type, const Cutoffs& cutoffs,
                                   double transition) {
  const int32_t last = r.last_point();
  const auto m = [&r](int32_t k) { return std::fabs(r.amplitude(k)); };
  const std::vector<Region> regions = ideal_regions(type, cutoffs);
  AchievedResponse out;

  if (transition > 0.0) {
    // The bands asked for: each measured over its edges and the printed
    // ones (rounded to the nearest 4 decimals), so the figure holds on both.
    for (const Region& region : regions) {
      const double lo = region.lo > 0.0 ? region.lo + transition / 2.0 : 0.0;
      const double hi = region.hi < 0.5 ? region.hi - transition / 2.0 : 0.5;
      if (lo > hi) continue;
      AchievedBand band;
      band.passband = region.passband;
      band.printed_lo = nearest4(lo);
      band.printed_hi = nearest4(hi);
      band.lo = std::max(0.0, std::min(lo, band.printed_lo));
      band.hi = std::min(0.5, std::max(hi, band.printed_hi));
      band.deviation = band_peak(r, band.lo, band.hi, region.passband ? 1.0 : 0.0);
      out.bands.push_back(band);
    }
  } else {
    // The grid points of a region, rounded inward; a region narrower than
    // a grid step keeps the point nearest its middle.
    const auto first_of = [&](const Region& g) {
      return std::min(last, static_cast<int32_t>(std::ceil(g.lo * r.grid_size())));
    };
    const auto last_of = [&](const Region& g) {
      return std::max(first_of(g), std::min(last, static_cast<int32_t>(std::floor(g.hi * r.grid_size()))));
    };
    // Each stopband: its first null on each side that borders a cutoff,
    // and its peak level delta beyond them.
    std::vector<FoundStop> stops(regions.size());
    for (std::size_t g = 0; g < regions.size(); ++g) {
      if (regions[g].passband) continue;
      const int32_t a = first_of(regions[g]), b = last_of(regions[g]);
      FoundStop& s = stops[g];
      s.null_lo = a;
      s.null_hi = b;
      if (regions[g].lo > 0.0) {
        while (s.null_lo < b && m(s.null_lo + 1) < m(s.null_lo)) ++s.null_lo;
      }
      if (regions[g].hi < 0.5) {
        while (s.null_hi > a && m(s.null_hi - 1) < m(s.null_hi)) --s.null_hi;
      }
      if (s.null_lo > s.null_hi) std::swap(s.null_lo, s.null_hi);
      s.delta = band_peak(r, r.frequency(s.null_lo), r.frequency(s.null_hi), 0.0);
    }
    for (std::size_t g = 0; g < regions.size(); ++g) {
      const Region& region = regions[g];
      AchievedBand band;
      band.passband = region.passband;
      if (!region.passband) {
        // From where |H| last rises above delta on the side of a cutoff.
        const FoundStop& s = stops[g];
        const int32_t a = first_of(region), b = last_of(region);
        band.lo = region.lo > 0.0 ? r.frequency(a) : 0.0;
        band.hi = region.hi < 0.5 ? r.frequency(b) : 0.5;
        // The grid's last point above delta toward the cutoff, and the
        // crossing after it; when there is none, the cutoff itself or the
        // crossing between it and the first grid point.
        const auto above = [&r, &s](double f) { return std::fabs(r.at(f).a) > s.delta; };
        if (region.lo > 0.0) {
          int32_t k = s.null_lo;
          while (k > a && !(m(k - 1) > s.delta)) --k;
          if (k > a) {
            band.lo = r.crossing(r.frequency(k - 1), r.frequency(k), s.delta);
          } else {
            band.lo = above(region.lo) ? r.crossing(region.lo, r.frequency(a), s.delta) : region.lo;
          }
        }
        if (region.hi < 0.5) {
          int32_t k = s.null_hi;
          while (k < b && !(m(k + 1) > s.delta)) ++k;
          if (k < b) {
            band.hi = r.crossing(r.frequency(k), r.frequency(k + 1), s.delta);
          } else {
            band.hi = above(region.hi) ? r.crossing(r.frequency(b), region.hi, s.delta) : region.hi;
          }
        }
        band.deviation = s.delta;
      } else {
        // The passband ends where | |H| - 1 | comes within the peak level of
        // the stopband beyond the cutoff.
        int32_t from = first_of(region), to = last_of(region);
        band.lo = region.lo > 0.0 ? r.frequency(from) : 0.0;
        band.hi = region.hi < 0.5 ? r.frequency(to) : 0.5;
        const auto outside = [&](double a, double delta) { return std::fabs(std::fabs(a) - 1.0) > delta; };
        const auto level = [](double a, double delta) {
          return std::fabs(a) < 1.0 ? 1.0 - delta : 1.0 + delta;
        };
        if (region.lo > 0.0 && g > 0) {
          const double delta = stops[g - 1].delta;
          int32_t k = from;
          while (k < to && outside(r.amplitude(k), delta)) ++k;
          if (k > from) {
            band.lo = r.crossing(r.frequency(k - 1), r.frequency(k), level(r.amplitude(k - 1), delta));
          } else {
            const double a = r.at(region.lo).a;
            band.lo = outside(a, delta) ? r.crossing(region.lo, r.frequency(k), level(a, delta)) : region.lo;
          }
          from = k;
        }
        if (region.hi < 0.5 && g + 1 < regions.size()) {
          const double delta = stops[g + 1].delta;
          int32_t k = to;
          while (k > from && outside(r.amplitude(k), delta)) --k;
          if (k < to) {
            band.hi = r.crossing(r.frequency(k), r.frequency(k + 1), level(r.amplitude(k + 1), delta));
          } else {
            const double a = r.at(region.hi).a;
            band.hi = outside(a, delta) ? r.crossing(r.frequency(k), region.hi, level(a, delta)) : region.hi;
          }
        }
        if (band.hi < band.lo) band.hi = band.lo;
        band.deviation = band_peak(r, band.lo, band.hi, 1.0);
      }
      // Rounded into the band, so the figure holds at the printed edges;
      // a band narrower than the printed grid keeps its own edges.
      band.printed_lo = band.lo > 0.0 ? up4(band.lo) : 0.0;
      band.printed_hi = band.hi < 0.5 ? down4(band.hi) : 0.5;
      if (band.printed_lo > band.printed_hi) {
        band.printed_lo = band.lo;
        band.printed_hi = band.hi;
      }
      out.bands.push_back(band);
    }
  }

  for (AchievedBand& band : out.bands) {
    if (band.passband) {
      band.db = decibels(1.0 + band.deviation);
      if (!(band.db <= kSeparatingRippleDb)) out.separates = false;
    } else {
      band.db = -decibels(band.deviation);
      if (!(band.db >= kSeparatingAttenuationDb)) out.separates = false;
    }
  }

  // Each cutoff: the crossing of |H| = 1/2 nearest it between the two
  // bands beside it, when both separate (|H| runs from above 0.59 to below
  // 0.32 there, so it crosses 1/2). Of the bands asked for, those the
  // transition width leaves empty take no part: when every band left
  // separates, the crossing is sought between the bands beside the cutoff
  // (or 0 or 1/2), whatever lies between them.
  for (const double c : cutoff_list(type, cutoffs)) {
    AchievedCutoff cut{c, std::nullopt};
    const AchievedBand* below = nullptr;
    const AchievedBand* above = nullptr;
    for (const AchievedBand& band : out.bands) {
      if (band.hi <= c) below = &band;
      if (band.lo >= c && above == nullptr) above = &band;
    }
    const auto separated = [](const AchievedBand* b) {
      return b != nullptr && (b->passband ? b->db <= kSeparatingRippleDb : b->db >= kSeparatingAttenuationDb);
    };
    const bool asked = transition > 0.0 && out.separates;
    if (asked ? below != nullptr || above != nullptr
              : separated(below) && separated(above) && below->passband != above->passband) {
      const double lo = below != nullptr ? below->hi : 0.0, hi = above != nullptr ? above->lo : 0.5;
      const int32_t from = std::max<int32_t>(0, static_cast<int32_t>(std::floor(lo * r.grid_size())));
      const int32_t to = std::min(last, static_cast<int32_t>(std::ceil(hi * r.grid_size())));
      int32_t nearest = -1;
      double distance = INFINITY;
      for (int32_t k = from; k < to; ++k) {
        if ((m(k) > 0.5) == (m(k + 1) > 0.5)) continue;
        const double d = std::fabs(0.5 * (r.frequency(k) + r.frequency(k + 1)) - c);
        if (d < distance) {
          distance = d;
          nearest = k;
        }
      }
      if (nearest >= 0) cut.minus_six_db = r.crossing(r.frequency(nearest), r.frequency(nearest + 1), 0.5);
    }
    out.cutoffs.push_back(cut);
  }
  return out;
}

std::vector<std::string> achieved_records(const AchievedResponse& a) {
  std::vector<std::string> records;
  double worst_ripple = 0.0, worst_attenuation = INFINITY;
  for (const AchievedBand& b : a.bands) {
    const std::string range = fixed(b.printed_lo, 4) + "-" + fixed(b.printed_hi, 4);
    if (b.passband) {
      records.push_back("    Passband " + range + ": ripple " + fixed(b.db, 2) + " dB");
      worst_ripple = std::max(worst_ripple, b.db);
    } else {
      records.push_back("    Stopband " + range + ": attenuation " + fixed(b.db, 2) + " dB");
      worst_attenuation = std::min(worst_attenuation, b.db);
    }
  }
  for (const AchievedCutoff& c : a.cutoffs) {
    records.push_back("    Cutoff " + fixed(c.cutoff, 4) +
                      (c.minus_six_db ? ": -6 dB at " + fixed(*c.minus_six_db, 4) : ": no -6 dB point"));
  }
  if (!a.separates)
    records.push_back("    Warning: the design does not separate its bands (ripple " +
                      fixed(worst_ripple, 2) + " dB, attenuation " + fixed(worst_attenuation, 2) +
                      " dB); verify it");
  return records;
}

}  // namespace narvok
