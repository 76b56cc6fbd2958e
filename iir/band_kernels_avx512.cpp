// The loops of the whole-band check built for AVX-512, 8 doubles a
// register (see band_kernels_kernel.hpp).
#include <immintrin.h>

#include "iir/band_kernels_kernel.hpp"

namespace iir::detail {
namespace {
struct VectorRoot {
  Vec<8>::D operator()(Vec<8>::D v) const {
    // Two of AVX's square roots (which AVX-512 includes): GCC 12 warns of
    // a mask it builds for the eight-lane one.
    __m256d x[2];
    std::memcpy(x, &v, sizeof v);
    x[0] = _mm256_sqrt_pd(x[0]);
    x[1] = _mm256_sqrt_pd(x[1]);
    std::memcpy(&v, x, sizeof v);
    return v;
  }
};
}  // namespace
}  // namespace iir::detail

FDS_BAND_KERNELS_DEFINE(avx512, 8, VectorRoot)
