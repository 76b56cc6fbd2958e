// The loops of the whole-band check built for AVX2, 4 doubles a
// register (see band_kernels_kernel.hpp).
#include <immintrin.h>

#include "iir/band_kernels_kernel.hpp"

namespace iir::detail {
namespace {
struct VectorRoot {
  Vec<4>::D operator()(Vec<4>::D v) const {
    __m256d x;
    std::memcpy(&x, &v, sizeof v);
    x = _mm256_sqrt_pd(x);
    std::memcpy(&v, &x, sizeof v);
    return v;
  }
};
}  // namespace
}  // namespace iir::detail

FDS_BAND_KERNELS_DEFINE(avx2, 4, VectorRoot)
