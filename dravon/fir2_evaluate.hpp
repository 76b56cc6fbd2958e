// Values of the barycentric interpolant of one exchange pass, at one
// abscissa or at a batch of them.
//
// The batch runs several abscissae in the lanes of one vector register
// (two with SSE2, four with AVX2, eight with AVX-512, chosen at run time
// from what the processor has: isa/vector_features.hpp). Each lane does exactly the operations of
// the scalar evaluation, in the same order over the nodes: the same
// subtractions, divisions, products and sums, each rounded to double
// before the next, never fused. So every lane's value is bit for bit the
// scalar value, and the exchange sees the same numbers whichever path
// computed them. Internal to dravon_core.
#pragma once

#include <cstdint>

#include "isa/vector_features.hpp"

namespace dravon::detail {

// The nodes of one pass: abscissae x, barycentric weights beta and
// ordinates y, `count` of each (r+1).
struct Nodes {
  int32_t count = 0;
  const double* x = nullptr;
  const double* beta = nullptr;
  const double* y = nullptr;
};

// sum_j c(j) y(j) / sum_j c(j) with c(j) = beta(j) / (xi - x(j)), summed for
// j = 1..count in that order. At an abscissa equal to a node the value is
// that node's ordinate. When the denominator cancels to zero the value is
// the one the division would give (an infinity of the sign of the
// numerator over a signed zero, not a number for 0/0), so the search can
// treat it as an unbounded error.
double interpolant_value(const Nodes& nodes, double xi);

// beta(j) = 1 / prod_{i != j} 2 (x(j) - x(i)) for j = 1..count (at index
// j-1), the product taken in `stride` interleaved passes over i (i = l,
// l+stride, ... for l = 1..stride) so that it neither overflows nor
// underflows for 65 points. False when a product is zero (two abscissae
// coincide) or a weight is not finite; the weights before it are written.
bool barycentric_weights(const double* x, int32_t count, int32_t stride, double* beta);

using console::Isa;

// Batch work of one instruction set:
//  - run writes interpolant_value(nodes, xi[k]) to out[k] for k < count,
//    any count, `lanes` abscissae at a time;
//  - weights is barycentric_weights with `lanes` weights at a time.
// Both give the scalar results bit for bit.
struct BatchEvaluator {
  Isa isa = Isa::scalar;
  int32_t lanes = 1;
  void (*run)(const Nodes& nodes, const double* xi, int32_t count, double* out) = nullptr;
  bool (*weights)(const double* x, int32_t count, int32_t stride, double* beta) = nullptr;
};

// The evaluator of `isa`, which console::isa_available must grant.
BatchEvaluator batch_evaluator(Isa isa);
// The widest evaluator the processor has, of at most `max_lanes` lanes.
BatchEvaluator best_batch_evaluator(int32_t max_lanes = 8);

// The variants behind the evaluators, one per instruction set, each in its
// own file built for that set (the scalar code where the build has none).
void interpolant_values_sse2(const Nodes& nodes, const double* xi, int32_t count, double* out);
void interpolant_values_avx2(const Nodes& nodes, const double* xi, int32_t count, double* out);
void interpolant_values_avx512(const Nodes& nodes, const double* xi, int32_t count, double* out);
bool barycentric_weights_sse2(const double* x, int32_t count, int32_t stride, double* beta);
bool barycentric_weights_avx2(const double* x, int32_t count, int32_t stride, double* beta);
bool barycentric_weights_avx512(const double* x, int32_t count, int32_t stride, double* beta);

}  // namespace dravon::detail
