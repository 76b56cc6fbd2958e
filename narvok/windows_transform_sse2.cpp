// The transform on SSE2, the baseline of x86-64: four distances per block,
// two registers of doubles each.
#include <immintrin.h>

#include "narvok/windows_transform_kernel.hpp"

namespace narvok {
namespace {

struct AnyLaneSse2 {
  static bool test(Vectors<4>::Mask m) { return _mm_movemask_ps(reinterpret_cast<__m128>(m)) != 0; }
};

}  // namespace

void chebyshev_transform_sse2(const TransformArgs& args, int32_t k_begin, int32_t k_end) {
  transform_range<4, AnyLaneSse2>(args, k_begin, k_end);
}

}  // namespace narvok
