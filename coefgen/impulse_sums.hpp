// The impulse responses of a chain of sections, summed as they come: the
// sum of |h(n)| at each section's output. The sections run
// side by side, skewed by a sample: at step t section k takes sample t - k
// of its input, which section k - 1 made at step t - 1, so the sections'
// recursions are independent within a step and the processor overlaps
// them (section by section, each recursion waits on its last output). Each
// value is the one direct form I gives section after section, bit for bit.
#pragma once

#include <cstddef>
#include <vector>

#include "coefgen/cascade.hpp"

namespace coefgen {

class ChainSums {
 public:
  // `chained` false: every section takes the impulse itself (independent
  // sections side by side) rather than the output of the one before.
  explicit ChainSums(const std::vector<Biquad>& chain, bool chained = true);

  // More steps, every section in each.
  void run(std::size_t steps);
  // The steps to end with every section at `samples` samples exactly (no
  // step past that count is summed); the chain cannot run on after it.
  void finish(std::size_t samples);

  // The samples section k has summed.
  std::size_t samples(std::size_t k) const;
  double abs_sum(std::size_t k) const { return abs_[k]; }
  std::size_t size() const { return size_; }

 private:
  void step(std::size_t from);
  void group(std::size_t first, const double* previous, double carry, double* out, std::size_t count);
  bool chained_;
  bool feedback_ = false;  // independent sections of numerator 1: 1/A alone
  std::size_t size_;
  std::size_t steps_ = 0;
  std::size_t finished_ = 0;  // the samples of every section after finish()
  std::vector<double> b0_, b1_, b2_, a1_, a2_;
  std::vector<double> in_, x1_, x2_, y1_, y2_;
  std::vector<double> abs_;
};

}  // namespace coefgen
