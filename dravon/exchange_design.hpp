// dravon's equiripple design as a pure function: a request (the length and
// the bands, each with its edges, amplitude and weight) in; the taps, the
// check of the taps as filter.dat holds them (each band's deviation beside
// the exchange's level) and the warnings, as data, out. The dialogue and
// the command line make their designs through the same exchange and check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dravon/design_check.hpp"
#include "dravon/fir2.hpp"

namespace dravon {

struct ExchangeBand {
  float lo = 0.0f, hi = 0.0f;  // edges, fractions of the sampling frequency (0 to 0.5)
  float amplitude = 0.0f;
  float weight = 1.0f;
};

struct ExchangeRequest {
  int32_t length = 0;               // 3 to 128
  std::vector<ExchangeBand> bands;  // 1 to 5, ascending
};

struct ExchangeDesign {
  // Empty when designed; else why the layout or the values cannot be
  // designed (nothing else but the input is then set).
  std::string refusal;
  DesignInput input;
  DesignResult result;
  DesignCheck check;
  std::vector<float> coefficients;  // h(0..N-1), as stored
  // The exchange converged, and no band's measured deviation lies more
  // than kLevelToleranceDb above its level.
  bool converged = false;
  std::vector<std::string> warnings;
};

// The input of FIR2 for a request (the grid density its default).
DesignInput exchange_input(const ExchangeRequest& request);

ExchangeDesign design_exchange(const ExchangeRequest& request);
ExchangeDesign design_exchange(const DesignInput& input);

// The warnings of a design and its check, each a sentence: the exchange's
// deviation stopped growing, the pass limit, a missed equiripple level, a
// failed exchange.
std::vector<std::string> exchange_warnings(const DesignInput& input, const DesignResult& result,
                                           const DesignCheck& check);

// A refused design's reason, as a sentence.
std::string refusal_reason(DesignStatus status);

}  // namespace dravon
