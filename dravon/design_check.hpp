// The check of a finished design against what was asked: how far the
// response of the coefficients, as filter.dat holds them, strays from each
// band's amplitude, and whether the exchange stopped short.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dravon/fir2.hpp"

namespace dravon {

struct DesignCheck {
  // D(b): the largest | |H(f)| - |A(b)| | over band b, on the fine grid of
  // 1/16384 of the sampling frequency and at the band's two edges.
  std::array<double, kMaxBands> deviation{};
  bool pass_limit = false;         // the exchange ended after 25 passes
  bool misses_equiripple = false;  // some D(b) w(b) above 1.1 delta
  // The exchange's own level in band b, delta / w(b): what an equiripple
  // design deviates by there.
  std::array<double, kMaxBands> level{};
  // The exchange stopped short (its deviation stopped growing, or the pass
  // limit) and some band's D(b) lies more than kLevelToleranceDb above its
  // level: the coefficients are not the design the exchange reports.
  bool exchange_failed = false;
};

// How far a stopped exchange's measured deviation may lie above its level
// and the design still stand.
inline constexpr double kLevelToleranceDb = 0.1;

// `written` are the coefficients as read back from their filter.dat text.
DesignCheck check_design(const DesignInput& input, const DesignResult& result,
                         std::span<const double> written);

// The values filter.dat holds for h: each coefficient's record text read
// back as a number.
std::vector<double> written_coefficients(std::span<const float> h);

// The console records of a check: one deviation line per band, then the
// warnings that apply ("    Warning: " and each of check_warnings).
std::vector<std::string> check_records(const DesignInput& input, const DesignCheck& check);

// The warnings of a check, each a sentence: the pass limit reached, the
// equiripple level missed.
std::vector<std::string> check_warnings(const DesignCheck& check);

// The warning of a failed exchange as a sentence, naming the band that
// misses its level by the most: "the exchange did not converge: band 2
// deviates 4.2155E+04 where its level is 6.1776E-08 (+295.66 dB)". Empty
// when the exchange did not fail.
std::string exchange_failure_warning(const DesignInput& input, const DesignCheck& check);
// The same as a console record ("    Warning: " first); empty alike.
std::string exchange_failure_record(const DesignInput& input, const DesignCheck& check);

}  // namespace dravon
