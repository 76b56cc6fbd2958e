// The transform on AVX-512: 32 distances per block, four registers of
// doubles each; the independent sums hide the latency of each one's chain
// of additions and roundings. Built with -mavx512f and -ffp-contract=off.
#include <immintrin.h>

#include "narvok/windows_transform_kernel.hpp"

namespace narvok {
namespace {

struct AnyLaneAvx512 {
  static bool test(Vectors<32>::Mask m) {
    typedef int32_t Half __attribute__((vector_size(64)));
    const Half lo = __builtin_shufflevector(m, m, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const Half hi =
        __builtin_shufflevector(m, m, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const __m512i v = reinterpret_cast<__m512i>(lo | hi);
    return _mm512_test_epi32_mask(v, v) != 0;
  }
};

}  // namespace

void chebyshev_transform_avx512(const TransformArgs& args, int32_t k_begin, int32_t k_end) {
  transform_range<32, AnyLaneAvx512>(args, k_begin, k_end);
}

}  // namespace narvok
