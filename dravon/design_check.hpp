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
};

// `written` are the coefficients as read back from their filter.dat text.
DesignCheck check_design(const DesignInput& input, const DesignResult& result,
                         std::span<const double> written);

// The values filter.dat holds for h: each coefficient's record text read
// back as a number.
std::vector<double> written_coefficients(std::span<const float> h);

// The console records of a check: one deviation line per band, then the
// warnings that apply.
std::vector<std::string> check_records(const DesignInput& input, const DesignCheck& check);

}  // namespace dravon
