// The interpolant on AVX-512F: 8 abscissae per vector (built with -mavx512f
// and -ffp-contract=off).
#include "dravon/fir2_evaluate_kernel.hpp"

namespace dravon::detail {

void interpolant_values_avx512(const Nodes& nodes, const double* xi, int32_t count, double* out) {
  values<8>(nodes, xi, count, out);
}

bool barycentric_weights_avx512(const double* x, int32_t count, int32_t stride, double* beta) {
  return weights<8>(x, count, stride, beta);
}

}  // namespace dravon::detail
