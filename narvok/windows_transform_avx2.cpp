// The transform on AVX2: eight distances per block, two registers of
// doubles each. Built with -mavx2 and -ffp-contract=off.
#include <immintrin.h>

#include "narvok/windows_transform_kernel.hpp"

namespace narvok {
namespace {

struct AnyLaneAvx2 {
  static bool test(Vectors<8>::Mask m) { return _mm256_movemask_ps(reinterpret_cast<__m256>(m)) != 0; }
};

}  // namespace

void chebyshev_transform_avx2(const TransformArgs& args, int32_t k_begin, int32_t k_end) {
  transform_range<8, AnyLaneAvx2>(args, k_begin, k_end);
}

}  // namespace narvok
