// Sizing an equiripple design from targets: each band asks a ripple (dB,
// on a band of amplitude above zero) or an attenuation (dB, on a band of
// amplitude zero) instead of a weight. The weights follow from the
// targets, inversely to each band's allowed deviation, and the length is
// the smallest from 3 to 128 whose design meets every target, judged by
// the deviations that the check of a finished design measures.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "dravon/design_check.hpp"
#include "dravon/fir2.hpp"

namespace dravon {

enum class TargetKind { Ripple, Attenuation };

struct BandTarget {
  TargetKind kind = TargetKind::Ripple;
  double db = 0.0;  // the ripple at most, or the attenuation at least
};

// The largest distance D from the amplitude A that meets the target:
// A (10^(R/20) - 1) for a ripple R, 10^(-AS/20) for an attenuation AS.
double allowed_deviation(float amplitude, const BandTarget& target);

// The weights of the bands: the band of the largest allowed deviation
// weighs 1, every other the ratio of that deviation to its own.
std::array<float, kMaxBands> target_weights(std::span<const float> amplitudes,
                                            std::span<const BandTarget> targets);

// Whether each band's measured deviation meets its target, in the terms of
// the check's lines: ripple 20 log10((A + D)/A) at most R, attenuation
// -20 log10(D) at least AS.
bool meets_targets(const DesignInput& input, std::span<const BandTarget> targets, const DesignCheck& check);

struct SizedDesign {
  DesignInput input;  // the weights from the targets, the length found
  DesignResult result;
  DesignCheck check;
};

// The design of the smallest length from kMinCoefficients to
// kMaxCoefficients that meets every target; nothing when none does.
// `base` holds the bands, edges and amplitudes; its weights and length
// are set here. The result is that of designing and checking every length
// in order; lengths are passed over only where they are shown to miss:
// by an exchange given up once its deviation passes what the targets allow
// (which also shows every shorter length of its parity to miss), or by a
// target already missed at the check's points near the extremals.
std::optional<SizedDesign> smallest_length(const DesignInput& base, std::span<const BandTarget> targets);

}  // namespace dravon
