/*
 * Measures how far a finished design strays from its band amplitudes and words the result.
 * check_design takes the coefficients as doubles, which written_coefficients makes from their
 * printed text, and fills a DesignCheck with deviations, levels and flags. The other functions
 * only read that DesignCheck and turn it into sentences or console records. The failed exchange
 * has its own pair of functions, so a caller of check_records must ask for that record separately.
 */
#include "dravon/design_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/format.hpp"
#include "dravon/fine_response.hpp"

namespace dravon {
namespace {

// A warning's record on the console and in the log.
constexpr std::string_view kWarningLead = "    Warning: ";

// The check's fine grid index of a band edge, rounded inward.
int32_t first_index(float start) {
  // Rounding inward keeps grid points outside the band from counting: on a grid of 16384, a band
  // from 0.1 to 0.2 covers indices 1639 (from 1638.4) to 3276 (from 3276.8).
  return static_cast<int32_t>(std::ceil(static_cast<double>(start) * kFineGridSize));
}
int32_t last_index(float stop) {
  return static_cast<int32_t>(std::floor(static_cast<double>(stop) * kFineGridSize));
}

// D with five significant digits: 1.2345E-03.
std::string deviation_text(double d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4E", d);
  return text;
}

// A fixed field of two decimals without its leading blanks.
std::string decibel_text(double r) {
  const std::string field = console::fixed_field(static_cast<float>(r), 7, 2);
  // For an all-blank field the search returns npos; min turns that into the field's size, so
  // substr gives an empty text instead of throwing.
  return field.substr(std::min(field.find_first_not_of(' '), field.size()));
}

}  // namespace

std::vector<double> written_coefficients(std::span<const float> h) {
  std::vector<double> out;
  out.reserve(h.size());
  // Going through the text brings its rounding into the check, which then measures the numbers as
  // printed and not the floats in memory.
  for (float v : h) out.push_back(std::strtod(console::list_real_form(v).c_str(), nullptr));
  return out;
}

// Expects every used weight to be above 0, since the level divides by it.
DesignCheck check_design(const DesignInput& input, const DesignResult& result,
                         std::span<const double> written) {
  DesignCheck check;
  std::array<FineRange, kMaxBands> ranges{};
  for (int32_t b = 0; b < input.bands; ++b) {
    ranges[static_cast<size_t>(b)] = {first_index(input.edges[static_cast<size_t>(2 * b)]),
                                      last_index(input.edges[static_cast<size_t>(2 * b + 1)])};
  }
  const auto nb = static_cast<size_t>(input.bands);
  std::array<double, kMaxBands> low{};
  std::array<double, kMaxBands> high{};
  fine_power_extremes(written, std::span<const FineRange>(ranges.data(), nb),
                      std::span<double>(low.data(), nb), std::span<double>(high.data(), nb));

  // Below a millionth of the largest amplitude no single-precision design
  // can go: a deviation within that of the exchange's level is reached.
  double largest = 0.0;
  for (int32_t b = 0; b < input.bands; ++b) {
    largest = std::max(largest, std::fabs(static_cast<double>(input.amplitudes[static_cast<size_t>(b)])));
  }
  const double resolution = 1.0e-6 * largest;

  for (int32_t b = 0; b < input.bands; ++b) {
    const auto at = static_cast<size_t>(b);
    const double amplitude = std::fabs(static_cast<double>(input.amplitudes[at]));
    auto distance = [amplitude](double m) { return std::fabs(m - amplitude); };
    // The band's edges, and the grid points in between: | |H| - A | is
    // largest where |H|^2 is largest or smallest.
    double d = std::max(distance(magnitude_at(written, input.edges[2 * at])),
                        distance(magnitude_at(written, input.edges[2 * at + 1])));
    // A band narrower than one grid step may hold no grid point: 0.10001 to 0.10002 gives first
    // 1639 and last 1638. Its low and high then mean nothing, and the two edges alone decide.
    if (ranges[at].first <= ranges[at].last) {
      d = std::max({d, distance(std::sqrt(low[at])), distance(std::sqrt(high[at]))});
    }
    check.deviation[at] = d;

    const double weight = input.weights[at];
    // With delta 0.01, weight 2 and largest amplitude 1, the limit is 0.011 + 0.000002; a
    // deviation of 0.006 weighs 0.012 and misses it. The resolution term keeps very small levels
    // from being held to more than single precision can give.
    if (d * weight > 1.1 * result.deviation + weight * resolution) check.misses_equiripple = true;
    check.level[at] = result.deviation / weight;
    // The tolerance of 0.1 dB is a factor of about 1.0116, so a level of 0.005 allows about
    // 0.00506. A converged exchange is never marked failed, though it may miss its equiripple
    // level.
    if (result.status != DesignStatus::kConverged &&
        d > std::pow(10.0, kLevelToleranceDb / 20.0) * check.level[at] + resolution) {
      check.exchange_failed = true;
    }
  }
  check.pass_limit = result.status == DesignStatus::kPassLimit;
  return check;
}

std::vector<std::string> check_records(const DesignInput& input, const DesignCheck& check) {
  std::vector<std::string> records;
  for (int32_t b = 0; b < input.bands; ++b) {
    const double d = check.deviation[static_cast<size_t>(b)];
    const double amplitude = std::fabs(static_cast<double>(input.amplitudes[static_cast<size_t>(b)]));
    std::string line = "    Band " + console::int_field(b + 1, 1) + ": deviation " + deviation_text(d);
    // Ripple is relative to the amplitude: deviation 0.02 around amplitude 2 is a ratio of 1.01,
    // shown as 0.09 dB.
    if (amplitude != 0.0) {
      line += ", ripple " + decibel_text(20.0 * std::log10((amplitude + d) / amplitude)) + " dB";
    } else {
      line += ", attenuation " + decibel_text(-20.0 * std::log10(d)) + " dB";
    }
    records.push_back(line);
  }
  for (const std::string& warning : check_warnings(check))
    records.push_back(std::string(kWarningLead) + warning);
  return records;
}

std::vector<std::string> check_warnings(const DesignCheck& check) {
  std::vector<std::string> warnings;
  if (check.pass_limit)
    warnings.push_back("no convergence after " + std::to_string(kMaxPasses) +
                       " iterations; verify the design");
  if (check.misses_equiripple) warnings.emplace_back("the design misses its equiripple level; verify it");
  return warnings;
}

std::string exchange_failure_record(const DesignInput& input, const DesignCheck& check) {
  const std::string warning = exchange_failure_warning(input, check);
  // An empty warning stays empty, without the lead, so that callers can test the record with
  // empty().
  return warning.empty() ? warning : std::string(kWarningLead) + warning;
}

std::string exchange_failure_warning(const DesignInput& input, const DesignCheck& check) {
  if (!check.exchange_failed) return {};
  // The band of the largest ratio D(b) / level(b); a level of 0 counts as
  // the smallest positive double, so its ratio stays finite.
  std::size_t worst = 0;
  // Starting below every finite ratio lets the first band take the lead; the strict comparison
  // then keeps the lower band on a tie. A deviation of 0.02 at level 0.01 counts as +6.02 dB.
  double worst_db = -INFINITY;
  for (int32_t b = 0; b < input.bands; ++b) {
    const auto at = static_cast<std::size_t>(b);
    const double db =
        20.0 * std::log10(std::max(check.deviation[at], 1e-300) / std::max(check.level[at], 1e-300));
    if (db > worst_db) {
      worst_db = db;
      worst = at;
    }
  }
  char excess[32];
  std::snprintf(excess, sizeof excess, "%+.2f", worst_db);
  return "the exchange did not converge: band " + std::to_string(worst + 1) + " deviates " +
         deviation_text(check.deviation[worst]) + " where its level is " +
         deviation_text(check.level[worst]) + " (" + excess + " dB)";
}

}  // namespace dravon
