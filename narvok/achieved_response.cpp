#include "narvok/achieved_response.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <utility>

namespace narvok {

namespace {

// Grid points per sampling frequency; the magnitude is taken at k/kGrid
// for k = 0 .. kGrid/2.
constexpr int32_t kGrid = 16384;

// |H(k/kGrid)| for k = 0 .. kGrid/2, by a radix-2 transform of h padded
// with zeros (h has at most 1024 coefficients).
std::vector<double> magnitudes(std::span<const double> h) {
  std::vector<std::complex<double>> x(kGrid);
  for (std::size_t k = 0; k < h.size() && k < x.size(); ++k) x[k] = h[k];
  for (int32_t i = 1, j = 0; i < kGrid; ++i) {
    int32_t bit = kGrid >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  // e^(-2 pi j k/kGrid), each computed afresh so that no rounding
  // accumulates, once per run of the program.
  static const std::vector<std::complex<double>> twiddles = [] {
    std::vector<std::complex<double>> t(kGrid / 2);
    for (int32_t k = 0; k < kGrid / 2; ++k) t[k] = std::polar(1.0, -2.0 * std::numbers::pi * k / kGrid);
    return t;
  }();
  for (int32_t len = 2; len <= kGrid; len <<= 1) {
    const int32_t stride = kGrid / len;
    for (int32_t start = 0; start < kGrid; start += len) {
      for (int32_t k = 0; k < len / 2; ++k) {
        // The product written out: finite values throughout, so none of
        // the library's handling of infinities is needed.
        const std::complex<double> w = twiddles[k * stride], v = x[start + k + len / 2];
        const std::complex<double> t(w.real() * v.real() - w.imag() * v.imag(),
                                     w.real() * v.imag() + w.imag() * v.real());
        x[start + k + len / 2] = x[start + k] - t;
        x[start + k] += t;
      }
    }
  }
  std::vector<double> m(kGrid / 2 + 1);
  for (int32_t k = 0; k <= kGrid / 2; ++k) m[k] = std::abs(x[k]);
  return m;
}

struct Region {
  bool passband = false;
  double lo = 0.0, hi = 0.0;
};

std::vector<Region> ideal_regions(FilterType type, const Cutoffs& c) {
  switch (type) {
    case FilterType::kLowpass: return {{true, 0.0, c.fc}, {false, c.fc, 0.5}};
    case FilterType::kHighpass: return {{false, 0.0, c.fc}, {true, c.fc, 0.5}};
    case FilterType::kBandpass: return {{false, 0.0, c.fl}, {true, c.fl, c.fh}, {false, c.fh, 0.5}};
    case FilterType::kBandstop: return {{true, 0.0, c.fl}, {false, c.fl, c.fh}, {true, c.fh, 0.5}};
  }
  return {};
}

double decibels(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-300)); }

std::string fixed(double v, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, std::isfinite(v) ? v : 0.0);
  return text;
}

}  // namespace

AchievedResponse achieved_response(std::span<const double> h, FilterType type, const Cutoffs& cutoffs) {
  const std::vector<double> m = magnitudes(h);
  const int32_t last = kGrid / 2;
  const std::vector<Region> regions = ideal_regions(type, cutoffs);
  // The grid points of a region, rounded inward; a region narrower than a
  // grid step keeps the point nearest its middle.
  const auto first_of = [&](const Region& r) {
    return std::min(last, static_cast<int32_t>(std::ceil(r.lo * kGrid)));
  };
  const auto last_of = [&](const Region& r) {
    return std::max(first_of(r), std::min(last, static_cast<int32_t>(std::floor(r.hi * kGrid))));
  };

  // Each stopband: its first null on each side that borders a cutoff, its
  // peak level delta beyond them, and where |H| last rises above delta.
  struct Stop {
    int32_t from = 0, to = 0;
    double delta = 0.0;
  };
  std::vector<Stop> stops(regions.size());
  for (std::size_t r = 0; r < regions.size(); ++r) {
    if (regions[r].passband) continue;
    const int32_t a = first_of(regions[r]), b = last_of(regions[r]);
    int32_t null_lo = a, null_hi = b;
    if (regions[r].lo > 0.0) {
      while (null_lo < b && m[null_lo + 1] < m[null_lo]) ++null_lo;
    }
    if (regions[r].hi < 0.5) {
      while (null_hi > a && m[null_hi - 1] < m[null_hi]) --null_hi;
    }
    if (null_lo > null_hi) std::swap(null_lo, null_hi);
    const double delta = *std::max_element(m.begin() + null_lo, m.begin() + null_hi + 1);
    int32_t from = a, to = b;
    if (regions[r].lo > 0.0) {
      for (int32_t k = null_lo; k >= a; --k)
        if (m[k] > delta) {
          from = k + 1;
          break;
        }
    }
    if (regions[r].hi < 0.5) {
      for (int32_t k = null_hi; k <= b; ++k)
        if (m[k] > delta) {
          to = k - 1;
          break;
        }
    }
    stops[r] = {std::min(from, to), std::max(from, to), delta};
  }

  AchievedResponse out;
  for (std::size_t r = 0; r < regions.size(); ++r) {
    const Region& region = regions[r];
    int32_t from = first_of(region), to = last_of(region);
    double db = 0.0;
    if (region.passband) {
      // The passband ends where | |H| - 1 | last stays within the peak level
      // of the stopband beyond the cutoff.
      const auto within = [&](int32_t k, double delta) { return std::abs(m[k] - 1.0) <= delta; };
      if (region.lo > 0.0 && r > 0) {
        int32_t k = from;
        while (k < to && !within(k, stops[r - 1].delta)) ++k;
        from = k;
      }
      if (region.hi < 0.5 && r + 1 < regions.size()) {
        int32_t k = to;
        while (k > from && !within(k, stops[r + 1].delta)) --k;
        to = k;
      }
      double d = 0.0;
      for (int32_t k = from; k <= to; ++k) d = std::max(d, std::abs(m[k] - 1.0));
      db = decibels(1.0 + d);
      if (db > 3.0) out.separates = false;
    } else {
      from = stops[r].from;
      to = stops[r].to;
      const double peak = *std::max_element(m.begin() + from, m.begin() + to + 1);
      db = -decibels(peak);
      if (db < 10.0) out.separates = false;
    }
    out.bands.push_back(
        {region.passband, static_cast<double>(from) / kGrid, static_cast<double>(to) / kGrid, db});
  }

  // Each cutoff: the crossing of |H| = 1/2 nearest to it, between grid
  // points by linear interpolation.
  std::vector<double> edges;
  if (type == FilterType::kLowpass || type == FilterType::kHighpass) {
    edges = {cutoffs.fc};
  } else {
    edges = {cutoffs.fl, cutoffs.fh};
  }
  for (const double c : edges) {
    const int32_t centre = std::clamp(static_cast<int32_t>(std::lround(c * kGrid)), 0, last);
    double at = c;
    for (int32_t step = 0; step <= last; ++step) {
      bool found = false;
      for (const int32_t k : {centre - step, centre + step - 1}) {
        if (k < 0 || k + 1 > last) continue;
        const double u = m[k] - 0.5, v = m[k + 1] - 0.5;
        if ((u <= 0.0) != (v <= 0.0)) {
          at = (k + u / (u - v)) / kGrid;
          found = true;
          break;
        }
      }
      if (found) break;
    }
    out.cutoffs.push_back({c, at});
  }
  return out;
}

std::vector<std::string> achieved_records(const AchievedResponse& a) {
  std::vector<std::string> records;
  double worst_ripple = 0.0, worst_attenuation = INFINITY;
  for (const AchievedBand& b : a.bands) {
    const std::string range = fixed(b.lo, 4) + "-" + fixed(b.hi, 4);
    if (b.passband) {
      records.push_back("    Passband " + range + ": ripple " + fixed(b.db, 2) + " dB");
      worst_ripple = std::max(worst_ripple, b.db);
    } else {
      records.push_back("    Stopband " + range + ": attenuation " + fixed(b.db, 2) + " dB");
      worst_attenuation = std::min(worst_attenuation, b.db);
    }
  }
  for (const AchievedCutoff& c : a.cutoffs)
    records.push_back("    Cutoff " + fixed(c.cutoff, 4) + ": -6 dB at " + fixed(c.minus_six_db, 4));
  if (!a.separates)
    records.push_back("    Warning: the design does not separate its bands (ripple " +
                      fixed(worst_ripple, 2) + " dB, attenuation " + fixed(worst_attenuation, 2) +
                      " dB); verify it");
  return records;
}

}  // namespace narvok
