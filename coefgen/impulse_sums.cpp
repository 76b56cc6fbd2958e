#include "coefgen/impulse_sums.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace coefgen {
namespace {

// Two lanes (sections) in one register: the arithmetic is lane by lane,
// each lane's operations those of the scalar code, in the same order.
typedef double Pair __attribute__((vector_size(16)));
typedef int64_t PairBits __attribute__((vector_size(16)));

constexpr std::size_t kLanes = 4;     // of a group, in two pairs
constexpr std::size_t kBlock = 2048;  // steps of a group between hand-overs

// |v|: the sign bits cleared.
inline Pair magnitude(Pair v) {
  const PairBits mask = {INT64_MAX, INT64_MAX};
  return reinterpret_cast<Pair>(reinterpret_cast<PairBits>(v) & mask);
}

// Two sections' coefficients, state and sums.
struct Lanes {
  Pair b0, b1, b2, a1, a2;
  Pair x1, x2, y1, y2, sa;
};

inline void advance(Lanes& l, Pair u) {
  const Pair y = l.b0 * u + l.b1 * l.x1 + l.b2 * l.x2 - l.a1 * l.y1 - l.a2 * l.y2;
  l.x2 = l.x1;
  l.x1 = u;
  l.y2 = l.y1;
  l.y1 = y;
  l.sa += magnitude(y);
}

// The same step for numerators 1, 0, 0: the terms of x1 and x2 are +0 and
// leave every sum as it is, so the outputs are those of advance().
inline void advance_feedback(Lanes& l, Pair u) {
  const Pair y = u - l.a1 * l.y1 - l.a2 * l.y2;
  l.y2 = l.y1;
  l.y1 = y;
  l.sa += magnitude(y);
}

}  // namespace

ChainSums::ChainSums(const std::vector<Biquad>& chain, bool chained)
    : chained_(chained), size_(chain.size()) {
  feedback_ = !chained;
  for (const Biquad& s : chain) feedback_ = feedback_ && s.b[0] == 1.0 && s.b[1] == 0.0 && s.b[2] == 0.0;
  // Padded to whole groups with silent sections.
  const std::size_t lanes = (chain.size() + kLanes - 1) / kLanes * kLanes;
  for (std::vector<double>* v : {&b0_, &b1_, &b2_, &a1_, &a2_, &in_, &x1_, &x2_, &y1_, &y2_, &abs_})
    v->assign(lanes, 0.0);
  for (std::size_t k = 0; k < chain.size(); ++k) {
    b0_[k] = chain[k].b[0];
    b1_[k] = chain[k].b[1];
    b2_[k] = chain[k].b[2];
    a1_[k] = chain[k].a[0];
    a2_[k] = chain[k].a[1];
  }
}

std::size_t ChainSums::samples(std::size_t k) const {
  if (finished_ > 0) return finished_;
  if (!chained_) return steps_;
  return steps_ > k ? steps_ - k : 0;
}

// One step of the sections from `from` on. Section k's input is the
// output section k - 1 made in the step before (its y1 before this step),
// the impulse for the first; samples before a section's first are zeros,
// whose sums add nothing.
void ChainSums::step(std::size_t from) {
  const std::size_t n = in_.size();
  const double impulse = steps_ == 0 ? 1.0 : 0.0;
  if (chained_) {
    for (std::size_t k = n; k-- > 1;) in_[k] = y1_[k - 1];
    in_[0] = impulse;
  } else {
    std::fill(in_.begin(), in_.end(), impulse);
  }
  for (std::size_t k = from; k < n; ++k) {
    // The same sum, in the same order, as filter_in_place.
    const double y = b0_[k] * in_[k] + b1_[k] * x1_[k] + b2_[k] * x2_[k] - a1_[k] * y1_[k] - a2_[k] * y2_[k];
    x2_[k] = x1_[k];
    x1_[k] = in_[k];
    y2_[k] = y1_[k];
    y1_[k] = y;
    abs_[k] += std::fabs(y);
  }
  ++steps_;
}

// `count` steps of the group of sections from `first`, its registers
// loaded once. The input of the group's first section at step i is
// in(i): `carry` at step 0, else previous[i - 1] (the last output of the
// group before it), or the impulse at the chain's first step; out[i] is
// the output of the group's last section.
void ChainSums::group(std::size_t first, const double* previous, double carry, double* out,
                      std::size_t count) {
  const auto load = [&](std::size_t k) {
    const auto pair = [&](const std::vector<double>& v) { return Pair{v[k], v[k + 1]}; };
    return Lanes{pair(b0_), pair(b1_), pair(b2_), pair(a1_), pair(a2_),
                 pair(x1_), pair(x2_), pair(y1_), pair(y2_), pair(abs_)};
  };
  Lanes low = load(first), high = load(first + 2);
  for (std::size_t i = 0; i < count; ++i) {
    if (chained_) {
      const double head = previous == nullptr ? (steps_ + i == 0 ? 1.0 : 0.0)
                          : i == 0            ? carry
                                              : previous[i - 1];
      // (the first lane's input, low's first y1) and (low's second y1,
      // high's first y1), shuffled in registers.
      const Pair u_low = __builtin_shufflevector(Pair{head, head}, low.y1, 0, 2);
      const Pair u_high = __builtin_shufflevector(low.y1, high.y1, 1, 2);
      advance(low, u_low);
      advance(high, u_high);
      if (out != nullptr) out[i] = high.y1[1];
    } else if (feedback_) {
      const double impulse = steps_ + i == 0 ? 1.0 : 0.0;
      advance_feedback(low, Pair{impulse, impulse});
      advance_feedback(high, Pair{impulse, impulse});
    } else {
      const double impulse = steps_ + i == 0 ? 1.0 : 0.0;
      advance(low, Pair{impulse, impulse});
      advance(high, Pair{impulse, impulse});
    }
  }
  const auto store = [&](const Lanes& l, std::size_t k) {
    for (std::size_t i = 0; i < 2; ++i) {
      x1_[k + i] = l.x1[i];
      x2_[k + i] = l.x2[i];
      y1_[k + i] = l.y1[i];
      y2_[k + i] = l.y2[i];
      abs_[k + i] = l.sa[i];
    }
  };
  store(low, first);
  store(high, first + 2);
}

void ChainSums::run(std::size_t steps) {
  const std::size_t groups = in_.size() / kLanes;
  std::vector<double> carry(groups, 0.0), previous, out;
  if (chained_) {
    previous.resize(kBlock);
    out.resize(kBlock);
  }
  while (steps > 0) {
    const std::size_t count = std::min(steps, kBlock);
    for (std::size_t g = 1; g < groups && chained_; ++g) carry[g] = y1_[g * kLanes - 1];
    for (std::size_t g = 0; g < groups; ++g) {
      group(g * kLanes, !chained_ || g == 0 ? nullptr : previous.data(), carry[g],
            chained_ && g + 1 < groups ? out.data() : nullptr, count);
      if (chained_) std::swap(previous, out);
    }
    steps_ += count;
    steps -= count;
  }
}

void ChainSums::finish(std::size_t samples) {
  if (steps_ < samples) run(samples - steps_);
  // Section k has steps - k samples: the first sections stop first.
  if (chained_) {
    for (std::size_t from = steps_ - samples + 1; from < size_; ++from) step(from);
  }
  finished_ = samples;
}

}  // namespace coefgen
