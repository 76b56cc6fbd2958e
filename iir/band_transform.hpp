// Moving the analogue lowpass prototype to the requested band, at the
// prewarped edges: frequency scaling (lowpass), inversion (highpass), and
// for the band types the quartic of every second-order row split into two
// second-order sections with the complex zero finder.
#pragma once

#include <array>
#include <cstdint>

#include "iir/design_targets.hpp"
#include "iir/section_table.hpp"

namespace iir {

struct AnalogueFilter {
  int32_t nsec = 0;  // M sections for lowpass/highpass, N for the band types
  SectionTable sections{};
};

enum class TransformStatus {
  Ok,
  OutOfRange,  // a scaling constant or quartic left the range of single precision
  NoPairing,   // the zeros of a quartic could not be paired into conjugates
};

TransformStatus transform_prototype(dsp::BandType type, const DesignTargets& targets, float wp,
                                    const Prototype& prototype, AnalogueFilter& out);

// The four zeros of one quartic, in the order the zero finder returned them.
struct QuarticZeros {
  std::array<float, 4> re{};
  std::array<float, 4> im{};
};

// The three exact pairing tests in their order, each success overriding the
// previous: 1 = (z1,z2)(z3,z4), 2 = (z1,z3)(z2,z4), 3 = (z1,z4)(z2,z3);
// 0 when none holds. Equality is exact on the single-precision values.
int32_t exact_pairing(const QuarticZeros& z);

// The index (0-based) of the zero that gives the second factor, the first
// factor always coming from zero 1; -1 when no pairing exists. The exact
// tests decide first; failing them, every zero must have its nearest
// conjugate within 1e-5 of its modulus.
int32_t second_factor_zero(const QuarticZeros& z);

}  // namespace iir
