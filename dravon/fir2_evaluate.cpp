// The scalar evaluation of the barycentric interpolant, the reference of
// the vector variants (fir2_evaluate_kernel.hpp, one file per instruction
// set), and the choice among them. This file is compiled with
// floating-point contraction off, so that no product and sum are fused
// into one rounding, and without -ffast-math.
#include "dravon/fir2_evaluate.hpp"

#include <cmath>

namespace dravon::detail {

double interpolant_value(const Nodes& nodes, double xi) {
  double num = 0.0;
  double den = 0.0;
  for (int32_t j = 0; j < nodes.count; ++j) {
    const double diff = xi - nodes.x[j];
    if (diff == 0.0) return nodes.y[j];
    const double c = nodes.beta[j] / diff;
    den += c;
    num += c * nodes.y[j];
  }
  // A denominator that cancels to zero needs no case of its own: the
  // division gives the infinity of the signs of num and den (not a number
  // for 0/0), which the search treats as an unbounded error.
  return num / den;
}

bool barycentric_weights(const double* x, int32_t count, int32_t stride, double* beta) {
  for (int32_t j = 0; j < count; ++j) {
    double product = 1.0;
    for (int32_t l = 0; l < stride; ++l) {
      for (int32_t i = l; i < count; i += stride) {
        if (i == j) continue;
        product = product * (2.0 * (x[j] - x[i]));
      }
    }
    if (product == 0.0) return false;
    beta[j] = 1.0 / product;
    if (!std::isfinite(beta[j])) return false;
  }
  return true;
}

namespace {
void values_scalar(const Nodes& nodes, const double* xi, int32_t count, double* out) {
  for (int32_t k = 0; k < count; ++k) out[k] = interpolant_value(nodes, xi[k]);
}
}  // namespace

#ifndef FDS_ISA_VARIANTS
// Where the build has no per-set files the scalar code is the only variant
// (console::isa_available grants no set, so these are never chosen).
void interpolant_values_sse2(const Nodes& nodes, const double* xi, int32_t count, double* out) {
  values_scalar(nodes, xi, count, out);
}
void interpolant_values_avx2(const Nodes& nodes, const double* xi, int32_t count, double* out) {
  values_scalar(nodes, xi, count, out);
}
void interpolant_values_avx512(const Nodes& nodes, const double* xi, int32_t count, double* out) {
  values_scalar(nodes, xi, count, out);
}
bool barycentric_weights_sse2(const double* x, int32_t count, int32_t stride, double* beta) {
  return barycentric_weights(x, count, stride, beta);
}
bool barycentric_weights_avx2(const double* x, int32_t count, int32_t stride, double* beta) {
  return barycentric_weights(x, count, stride, beta);
}
bool barycentric_weights_avx512(const double* x, int32_t count, int32_t stride, double* beta) {
  return barycentric_weights(x, count, stride, beta);
}
#endif

BatchEvaluator batch_evaluator(Isa isa) {
  switch (isa) {
    case Isa::scalar: break;
    case Isa::sse2: return {isa, 2, interpolant_values_sse2, barycentric_weights_sse2};
    case Isa::avx2: return {isa, 4, interpolant_values_avx2, barycentric_weights_avx2};
    case Isa::avx512: return {isa, 8, interpolant_values_avx512, barycentric_weights_avx512};
  }
  return {Isa::scalar, 1, values_scalar, barycentric_weights};
}

BatchEvaluator best_batch_evaluator(int32_t max_lanes) {
  for (const Isa isa : {Isa::avx512, Isa::avx2, Isa::sse2}) {
    if (!console::isa_available(isa)) continue;
    const BatchEvaluator evaluator = batch_evaluator(isa);
    if (evaluator.lanes <= max_lanes) return evaluator;
  }
  return batch_evaluator(Isa::scalar);
}

}  // namespace dravon::detail
