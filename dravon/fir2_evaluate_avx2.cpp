// The interpolant on AVX2: 4 abscissae per vector (built with -mavx2
// and -ffp-contract=off).
#include "dravon/fir2_evaluate_kernel.hpp"

namespace dravon::detail {

void interpolant_values_avx2(const Nodes& nodes, const double* xi, int32_t count, double* out) {
  values<4>(nodes, xi, count, out);
}

bool barycentric_weights_avx2(const double* x, int32_t count, int32_t stride, double* beta) {
  return weights<4>(x, count, stride, beta);
}

}  // namespace dravon::detail
