// The transform on SSE2, the baseline of x86-64: eight distances per block,
// four registers of doubles each.
#include <immintrin.h>

#include "narvok/windows_transform_kernel.hpp"

namespace narvok {
namespace {

struct AnyLaneSse2 {
  static bool test(Vectors<8>::Mask m) {
    typedef int32_t Half __attribute__((vector_size(16)));
    const Half lo = __builtin_shufflevector(m, m, 0, 1, 2, 3);
    const Half hi = __builtin_shufflevector(m, m, 4, 5, 6, 7);
    return _mm_movemask_ps(reinterpret_cast<__m128>(lo | hi)) != 0;
  }
};

}  // namespace

void chebyshev_transform_sse2(const TransformArgs& args, int32_t k_begin, int32_t k_end) {
  transform_range<8, AnyLaneSse2>(args, k_begin, k_end);
}

}  // namespace narvok
