// The interpolant on SSE2: 2 abscissae per vector (the x86-64 baseline
// and -ffp-contract=off).
#include "dravon/fir2_evaluate_kernel.hpp"

namespace dravon::detail {

void interpolant_values_sse2(const Nodes& nodes, const double* xi, int32_t count, double* out) {
  values<2>(nodes, xi, count, out);
}

bool barycentric_weights_sse2(const double* x, int32_t count, int32_t stride, double* beta) {
  return weights<2>(x, count, stride, beta);
}

}  // namespace dravon::detail
