#include "firdesign/design.hpp"

#include <algorithm>
#include <cmath>

#include "firdesign/least_squares.hpp"
#include "firdesign/linear_phase.hpp"
#include "firdesign/minimum_phase.hpp"
#include "firdesign/number_text.hpp"
#include "firdesign/windows.hpp"
#include "remez/equiripple.hpp"

namespace firdesign {
namespace {

// The weights the targets give: W_b = d_min / d_b, so that a weighted
// error of d_min meets every target at once.
std::vector<dsp::FirBand> target_weighted(const Request& request, double& allowed) {
  std::vector<dsp::FirBand> bands = request.spec.bands;
  double smallest = 1e300;
  for (const dsp::FirBand& b : bands)
    if (const auto d = allowed_deviation(b)) smallest = std::min(smallest, *d);
  allowed = smallest;
  for (dsp::FirBand& b : bands)
    if (const auto d = allowed_deviation(b)) b.weight = smallest / *d;
  return bands;
}

struct Taps {
  std::vector<double> h;
  std::string failure;
  std::optional<Optimum> optimum;  // an equiripple design's own bracket
  bool engine_converged = true;
  bool gave_up = false;
  double levelled = 0.0;
  std::optional<double> unverified_response;  // a least-squares solve short of its accuracy
};

Taps linear_taps(const Request& request, const std::vector<DesignBand>& bands, int32_t length,
                 Symmetry symmetry, double give_up_above) {
  Taps t;
  switch (request.method) {
    case Method::Equiripple: {
      remez::Request r;
      r.length = length;
      r.symmetry = symmetry == Symmetry::Even ? remez::Symmetry::Even : remez::Symmetry::Odd;
      for (const DesignBand& b : bands)
        r.bands.push_back({b.lo, b.hi, b.amp_lo, b.amp_hi, b.weight, b.weight_over_f});
      r.give_up_above = give_up_above;
      const remez::Result result = remez::design(r);
      t.gave_up = result.gave_up;
      t.levelled = result.levelled;
      if (result.taps.size() != static_cast<size_t>(length)) {
        t.failure = result.failure.empty() ? "the equiripple design gave no taps" : result.failure;
        return t;
      }
      t.h = result.taps;
      t.engine_converged = result.converged;
      t.optimum = Optimum{result.levelled, result.largest_error};
      if (!result.converged) t.failure = result.failure;
      return t;
    }
    case Method::LeastSquares: {
      SolveResult s = least_squares_taps(bands, length, symmetry);
      if (!s.solution.empty() && !s.verified()) t.unverified_response = s.response_error;
      t.h = std::move(s.solution);
      t.failure = s.failure;
      return t;
    }
    case Method::Window: {
      double parameter = request.alpha;
      if (request.window == WindowType::Kaiser || request.window == WindowType::Chebyshev)
        parameter = request.window_attenuation.value_or(60.0);
      t.h = ideal_taps(bands, length, symmetry);
      const std::vector<double> w = window(request.window, length, parameter);
      for (size_t i = 0; i < t.h.size(); ++i) t.h[i] *= w[i];
      return t;
    }
  }
  return t;
}

// The half-band filter from the half-length problem: g, type II of
// length (N + 1)/2 on the one band [0, 2 fp], gives
// H(z) = (z^{-M} + G(z^2) z^{-1}) / 2 with every tap h(M + 2i) = 0 but the
// centre's 1/2, and A_H(f) = (1 + A_G(2 f)) / 2: G's error halved in both
// bands.
Taps halfband_taps(const Request& request, const std::vector<DesignBand>& bands, int32_t length,
                   double give_up_above) {
  const double fp = bands.front().hi;
  const std::vector<DesignBand> half = {{0.0, 2.0 * fp, 1.0, 1.0, 1.0, false}};
  const int32_t half_length = (length + 1) / 2;
  Taps t = linear_taps(request, half, half_length, Symmetry::Even, 2.0 * give_up_above);
  if (t.h.empty()) return t;
  std::vector<double> h(static_cast<size_t>(length), 0.0);
  for (int32_t i = 0; i < half_length; ++i) h[static_cast<size_t>(2 * i)] = 0.5 * t.h[static_cast<size_t>(i)];
  h[static_cast<size_t>(length / 2)] = 0.5;
  t.h = std::move(h);
  if (t.optimum) t.optimum = Optimum{0.5 * t.optimum->lower, 0.5 * t.optimum->upper};
  t.levelled *= 0.5;
  return t;
}

std::string band_name(size_t i) { return "band " + std::to_string(i + 1); }

}  // namespace

double Optimum::gap_db() const { return upper > 0.0 && lower > 0.0 ? 20.0 * std::log10(upper / lower) : 0.0; }

std::optional<double> allowed_deviation(const dsp::FirBand& band) {
  using Target = dsp::FirBand::Target;
  if (band.target == Target::Ripple)
    return std::min(std::abs(band.amp_lo), std::abs(band.amp_hi)) *
           (std::pow(10.0, band.target_db / 20.0) - 1.0);
  if (band.target == Target::Attenuation) return std::pow(10.0, -band.target_db / 20.0);
  return std::nullopt;
}

Design design_at(const Request& request, int32_t length, double give_up_above) {
  Design d;
  d.length = length;
  if (const auto why = refusal(request, length)) {
    d.failure = *why;
    return d;
  }
  Request r = request;
  if (!request.length) {
    double allowed = 0.0;
    r.spec.bands = target_weighted(request, allowed);
  }
  d.weighted = r.spec.bands;
  d.bands = design_bands(r);
  const Symmetry symmetry = request.kind == Kind::Plain ? request.symmetry : Symmetry::Odd;
  Taps t;
  if (request.minimum_phase) {
    // The squared response: amplitudes squared, the same weights.
    std::vector<DesignBand> squared = d.bands;
    for (DesignBand& b : squared) b.amp_lo *= b.amp_lo, b.amp_hi *= b.amp_hi;
    if (!request.length) {
      // Targets on |H| become targets on G = |H|^2: a passband deviation
      // d of amplitude A is 2 A d + d^2 of G, a stopband's d is d^2 / 2
      // of G (lifted by its depth, |H|^2 reaches twice that depth).
      std::vector<double> allowed;
      for (const dsp::FirBand& b : request.spec.bands) {
        const double dev = allowed_deviation(b).value_or(1.0);
        const double a = std::min(std::abs(b.amp_lo), std::abs(b.amp_hi));
        allowed.push_back(a > 0.0 ? 2.0 * a * dev + dev * dev : 0.5 * dev * dev);
      }
      const double smallest = *std::min_element(allowed.begin(), allowed.end());
      for (size_t i = 0; i < squared.size(); ++i) squared[i].weight = smallest / allowed[i];
    }
    Request linear = r;
    t = linear_taps(linear, squared, 2 * length - 1, Symmetry::Even, 1e300);
    if (!t.h.empty()) {
      const MinimumPhase m = minimum_phase_factor(t.h, length);
      t.h = m.taps;
      if (t.h.empty()) t.failure = m.failure;
      if (t.optimum && t.optimum->gap_db() > kOptimumToleranceDb)
        d.warnings.push_back("Warning: the equiripple design of the squared response is " +
                             six_digits(t.optimum->gap_db()) + " dB from its optimum (more than 0.1 dB)");
      t.optimum.reset();
    }
  } else if (request.halfband) {
    t = halfband_taps(r, d.bands, length, give_up_above);
  } else {
    t = linear_taps(r, d.bands, length, symmetry, give_up_above);
  }
  if (t.gave_up) {
    d.failure = "the levelled error " + six_digits(t.levelled) + " exceeds " + six_digits(give_up_above);
    if (t.optimum) d.optimum = Optimum{t.levelled, t.levelled};
    return d;
  }
  if (t.h.empty()) {
    d.failure = t.failure.empty() ? "no taps" : t.failure;
    return d;
  }
  // No NaN or infinity reaches a file: such taps are no design.
  if (!std::all_of(t.h.begin(), t.h.end(), [](double v) { return std::isfinite(v); })) {
    d.failure =
        "the " + std::string(method_name(request.method)) + " design gave taps that are not finite numbers";
    return d;
  }
  d.taps = std::move(t.h);
  if (t.unverified_response)
    d.warnings.push_back(
        *t.unverified_response >= SolveResult::kNotEstimated
            ? std::string(
                  "Warning: the least-squares solve did not reach its accuracy (its response over the "
                  "bands could not be checked)")
            : "Warning: the least-squares solve did not reach its accuracy (its response over the bands is "
              "estimated " +
                  six_digits(*t.unverified_response) +
                  " of the desired response from the exact one, more than " +
                  six_digits(SolveResult::kResponseAccuracy) + ")");
  d.measured = measure(d.taps, symmetry, request.minimum_phase ? Phase::Minimum : Phase::Linear, d.bands);

  if (t.optimum) {
    // The upper bound: the largest weighted error measured on the stored
    // taps, or the exchange's own where that is larger.
    Optimum o{t.optimum->lower, t.optimum->upper};
    for (const BandMeasure& m : d.measured) o.upper = std::max(o.upper, m.worst_weighted);
    d.optimum = o;
    if (!t.engine_converged)
      d.warnings.push_back("Warning: the equiripple exchange did not converge" +
                           (t.failure.empty() ? std::string() : " (" + t.failure + ")"));
    if (o.gap_db() > kOptimumToleranceDb)
      d.warnings.push_back("Warning: the design is " + six_digits(o.gap_db()) +
                           " dB from its optimum (more than 0.1 dB): the best possible weighted error lies "
                           "between " +
                           six_digits(o.lower) + " and " + six_digits(o.upper));
  }
  for (size_t i = 0; i < request.spec.bands.size() && i < d.measured.size(); ++i) {
    const dsp::FirBand& b = request.spec.bands[i];
    const BandMeasure& m = d.measured[i];
    using Target = dsp::FirBand::Target;
    if (b.target == Target::Ripple && m.ripple_db && *m.ripple_db > b.target_db + kTargetToleranceDb)
      d.warnings.push_back("Warning: " + band_name(i) + " misses its ripple of " + six_digits(b.target_db) +
                           " dB: " + six_digits(*m.ripple_db) + " dB, by " +
                           six_digits(*m.ripple_db - b.target_db) + " dB");
    if (b.target == Target::Attenuation && m.attenuation_db &&
        *m.attenuation_db < b.target_db - kTargetToleranceDb)
      d.warnings.push_back("Warning: " + band_name(i) + " misses its attenuation of " +
                           six_digits(b.target_db) + " dB: " + six_digits(*m.attenuation_db) +
                           " dB, short by " + six_digits(b.target_db - *m.attenuation_db) + " dB");
  }
  return d;
}

int32_t estimated_length(const Request& request) {
  const auto& bands = request.spec.bands;
  double worst = 0.0;
  for (size_t i = 0; i + 1 < bands.size(); ++i) {
    const auto d1 = allowed_deviation(bands[i]), d2 = allowed_deviation(bands[i + 1]);
    if (!d1 || !d2) continue;
    const double df = std::max((bands[i + 1].lo - bands[i].hi) / request.spec.fs, 1e-7);
    const double n = (-20.0 * std::log10(std::sqrt(*d1 * *d2)) - 13.0) / (14.6 * df) + 1.0;
    worst = std::max(worst, n);
  }
  if (bands.size() == 1)
    if (const auto d = allowed_deviation(bands.front()))
      worst = std::max(worst, -20.0 * std::log10(*d) / 10.0);
  return static_cast<int32_t>(std::clamp(std::ceil(worst), 3.0, static_cast<double>(kMaxLength)));
}

namespace {

// One probe of the search: met (every target), shown to miss (the levelled
// error above what the targets allow: no filter of this length meets), or
// measured to miss.
// NotConverged: the exchange did not reach its optimum (no proof either way).
enum class Probe { Met, ShownToMiss, Missed, NotConverged, Refused };

// The equiripple search's ceiling: Kaiser's estimate is within tens of
// per cent of the optimal length for these targets, so eight times it
// (and never less than 1,024) is far past any length that can meet; and
// a parity whose exchange fails this many lengths in a row is given up.
constexpr int32_t kEstimateMultiple = 8;
constexpr int32_t kFailuresInARow = 3;

struct Search {
  explicit Search(const Request& r) : request(r) {}
  const Request& request;
  double allowed = 0.0;  // the weighted error every target allows
  bool proofs = false;   // equiripple on linear phase: a levelled error proves a miss
  std::vector<std::pair<int32_t, Probe>> probes;

  Probe probe(int32_t n, Design* keep) {
    for (const auto& [length, p] : probes)
      if (length == n && !keep) return p;
    Design d = design_at(request, n, proofs ? allowed : 1e300);
    const bool refused = static_cast<bool>(refusal(request, n));
    const bool shown = proofs && d.optimum && !d.failure.empty() && !refused;
    bool missed = false, unconverged = !d.failure.empty() && !shown && !refused;
    for (const std::string& w : d.warnings) {
      missed = missed || w.find(" misses its ") != std::string::npos;
      unconverged = unconverged || w.find("did not converge") != std::string::npos ||
                    w.find("from its optimum") != std::string::npos;
    }
    Probe p = refused                                         ? Probe::Refused
              : shown                                         ? Probe::ShownToMiss
              : !d.failure.empty() || (missed && unconverged) ? Probe::NotConverged
              : missed                                        ? Probe::Missed
                                                              : Probe::Met;
    probes.emplace_back(n, p);
    if (keep) *keep = std::move(d);
    return p;
  }
};

}  // namespace

Design design(const Request& given) {
  if (given.length) return design_at(given, *given.length);
  Request request = given;
  Search s(request);
  target_weighted(request, s.allowed);
  // A window's attenuation, when not given, is that of the most demanding
  // target (and 3 dB more, for the window's own passband ripple).
  if (!request.window_attenuation) request.window_attenuation = -20.0 * std::log10(s.allowed) + 3.0;
  s.proofs = request.method == Method::Equiripple && !request.minimum_phase;
  const int32_t estimate = estimated_length(request);

  // The parities to search: a half-band filter has 4K - 1 taps; a type's
  // forced zero rules out a parity.
  std::vector<int32_t> steps, starts;
  if (request.halfband) {
    steps = {4};
    starts = {std::max(3, estimate - (estimate + 1) % 4)};
  } else {
    for (int32_t parity : {1, 0}) {
      const int32_t base = std::max(parity == 1 ? 3 : 4, estimate % 2 == parity ? estimate : estimate + 1);
      const int32_t probe_length = std::min(base, kMaxLength - (parity == 0 ? 0 : 1));
      if (refusal(request, probe_length)) continue;
      steps.push_back(2);
      starts.push_back(probe_length);
    }
  }
  if (steps.empty()) {
    Design d = design_at(request, std::max(3, estimate));
    return d;
  }
  std::optional<Design> chosen;
  std::string chosen_why;
  std::vector<std::string> stops;  // why each parity's upward search gave up
  for (size_t i = 0; i < steps.size(); ++i) {
    const int32_t step = steps[i];
    const int32_t first = request.halfband ? 3 : (starts[i] % 2 == 1 ? 3 : 4);
    // Up from the estimate in doubling strides until a length meets.
    int32_t hi = starts[i], stride = step;
    int32_t lo = first - step;  // every length at most lo misses (none below the first)
    // The ceiling: without proofs a method may never meet (a window's
    // attenuation is its own), so 64 estimates up; with them, a few
    // estimates up (see kEstimateMultiple).
    const int32_t multiple = s.proofs ? kEstimateMultiple : 64;
    const int32_t ceiling = static_cast<int32_t>(
        std::min<int64_t>(kMaxLength, std::max<int64_t>(1024, int64_t{multiple} * estimate)));
    const int32_t top = std::max(hi, ceiling - (ceiling - hi) % step);  // the ceiling in this parity
    const std::string parity = request.halfband ? "4K - 1" : hi % 2 ? "odd" : "even";
    std::vector<int32_t> failed;  // the lengths in a row whose exchange did not converge
    Probe p = s.probe(hi, nullptr);
    while (p != Probe::Met) {
      if (p == Probe::ShownToMiss || p == Probe::Missed) lo = std::max(lo, hi);
      if (p == Probe::NotConverged)
        failed.push_back(hi);
      else
        failed.clear();
      if (failed.size() >= static_cast<size_t>(kFailuresInARow)) {
        std::string list;
        for (size_t j = 0; j < failed.size(); ++j)
          list += (j == 0 ? "" : j + 1 == failed.size() ? " and " : ", ") + std::to_string(failed[j]);
        stops.push_back(parity + " lengths: the exchange did not converge at " + list + " taps");
        break;
      }
      if (hi >= top) {
        stops.push_back(parity + " lengths: the search stops at " + std::to_string(hi) + " taps, " +
                        std::to_string(multiple) + " times Kaiser's estimate (at least 1024)");
        break;
      }
      hi = std::min(hi + stride, top);
      stride *= 2;
      p = s.probe(hi, nullptr);
    }
    if (p != Probe::Met) continue;
    // Down in doubling strides until a length misses.
    stride = step;
    while (lo < hi - step) {
      const int32_t down = std::max(first, hi - stride);
      if (down <= lo) break;
      const Probe q = s.probe(down, nullptr);
      if (q == Probe::Met) {
        hi = down;
        stride *= 2;
      } else {
        lo = down;
        break;
      }
    }
    // Bisection between a miss and a meet.
    while (hi - lo > step) {
      int32_t mid = lo + ((hi - lo) / step / 2) * step;
      if (mid <= lo) mid = lo + step;
      if (s.probe(mid, nullptr) == Probe::Met)
        hi = mid;
      else
        lo = mid;
    }
    if (!chosen || hi < chosen->length) {
      Design d;
      s.probe(hi, &d);
      std::string why = "the smallest " +
                        std::string(request.halfband ? "4K - 1" : (hi % 2 ? "odd" : "even")) +
                        " length that meets every target";
      if (lo >= first) {
        Probe below = Probe::Missed;
        for (const auto& [n, q] : s.probes)
          if (n == lo) below = q;
        why += below == Probe::ShownToMiss
                   ? " (" + std::to_string(lo) + " is shown to miss: its levelled error exceeds the " +
                         six_digits(s.allowed) +
                         " the targets allow, and so does every shorter length of its parity)"
                   : " (" + std::to_string(lo) + " was designed and misses a target" +
                         (s.proofs ? ", its optimum bracketed" : ": a search by measurement, not a proof") +
                         ")";
      }
      chosen = std::move(d);
      chosen_why = why;
    }
  }
  if (!chosen) {
    // The longest length tried, with its warnings: never a design reported as done.
    int32_t longest = 0;
    for (const auto& [n, q] : s.probes)
      if (q != Probe::Refused) longest = std::max(longest, n);
    Design d = longest > 0 ? design_at(request, longest) : Design{};
    if (longest == 0) d.failure = "no length meets every target";
    if (d.failure.empty())
      d.warnings.push_back("Warning: no length up to " + std::to_string(longest) + " meets every target");
    d.length_reason = "no length tried up to " + std::to_string(longest) + " meets every target";
    for (size_t i = 0; i < stops.size(); ++i) d.length_reason += (i == 0 ? ": " : "; ") + stops[i];
    d.length_reason += "; Kaiser's estimate was " + std::to_string(estimate);
    return d;
  }
  chosen->length_reason = chosen_why + "; Kaiser's estimate was " + std::to_string(estimate);
  return std::move(*chosen);
}

}  // namespace firdesign
