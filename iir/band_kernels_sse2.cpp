// The loops of the whole-band check built for SSE2, 2 doubles a
// register (see band_kernels_kernel.hpp).
#include <immintrin.h>

#include "iir/band_kernels_kernel.hpp"

namespace iir::detail {
namespace {
struct VectorRoot {
  Vec<2>::D operator()(Vec<2>::D v) const {
    __m128d x;
    std::memcpy(&x, &v, sizeof v);
    x = _mm_sqrt_pd(x);
    std::memcpy(&v, &x, sizeof v);
    return v;
  }
};
}  // namespace
}  // namespace iir::detail

FDS_BAND_KERNELS_DEFINE(sse2, 2, VectorRoot)
