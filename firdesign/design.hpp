// firdesign's pure entry point: a request in, the taps and their check
// out. Every design, whatever its method, is measured from its taps as
// stored (17 significant digits read back), and its warnings say what it
// missed; an equiripple design also carries the bracket of its optimum.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "firdesign/measure.hpp"
#include "firdesign/request.hpp"

namespace firdesign {

// The best possible weighted error lies in [lower, upper]: lower the
// levelled error at the final reference, upper the largest weighted error
// measured on the taps.
struct Optimum {
  double lower = 0.0, upper = 0.0;
  double gap_db() const;  // 20 log10(upper / lower)
};

inline constexpr double kOptimumToleranceDb = 0.1;  // an equiripple design's distance from its optimum
inline constexpr double kTargetToleranceDb = 0.01;  // a target missed by more

struct Design {
  std::string failure;  // no design: why (the taps are empty)
  int32_t length = 0;
  std::string length_reason;           // with --length auto: which length and why
  std::vector<double> taps;            // h(0) .. h(N-1), each as filter.dat stores it
  std::vector<DesignBand> bands;       // as designed (cycles per sample, signed)
  std::vector<dsp::FirBand> weighted;  // the request's bands with the weights designed (targets)
  std::vector<BandMeasure> measured;
  std::optional<Optimum> optimum;
  std::vector<std::string> warnings;  // "Warning: ..." lines
  bool converged() const { return failure.empty() && warnings.empty(); }
};

Design design(const Request& request);

// A design at one length, not searched (for the search and the tests).
Design design_at(const Request& request, int32_t length, double give_up_above = 1e300);

// The allowed absolute deviation of a band with a target: A_min (10^(R/20)
// - 1) for a ripple, 10^(-A/20) for an attenuation; nothing without one.
std::optional<double> allowed_deviation(const dsp::FirBand& band);

// A published estimate of the length that meets the targets: Kaiser's
// formula (-20 log10 sqrt(d1 d2) - 13) / (14.6 df) + 1 on the narrowest
// transition between two bands with targets.
int32_t estimated_length(const Request& request);

}  // namespace firdesign
