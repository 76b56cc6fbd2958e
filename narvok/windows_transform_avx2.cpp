// The transform on AVX2: 16 distances per block, four registers of doubles
// each. Built with -mavx2 and -ffp-contract=off.
#include <immintrin.h>

#include "narvok/windows_transform_kernel.hpp"

namespace narvok {
namespace {

struct AnyLaneAvx2 {
  static bool test(Vectors<16>::Mask m) {
    typedef int32_t Half __attribute__((vector_size(32)));
    const Half lo = __builtin_shufflevector(m, m, 0, 1, 2, 3, 4, 5, 6, 7);
    const Half hi = __builtin_shufflevector(m, m, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm256_movemask_ps(reinterpret_cast<__m256>(lo | hi)) != 0;
  }
};

}  // namespace

void chebyshev_transform_avx2(const TransformArgs& args, int32_t k_begin, int32_t k_end) {
  transform_range<16, AnyLaneAvx2>(args, k_begin, k_end);
}

}  // namespace narvok
