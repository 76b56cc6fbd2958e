// The transform on AVX-512: sixteen distances per block, two registers of
// doubles each. Built with -mavx512f and -ffp-contract=off.
#include <immintrin.h>

#include "narvok/windows_transform_kernel.hpp"

namespace narvok {
namespace {

struct AnyLaneAvx512 {
  static bool test(Vectors<16>::Mask m) {
    const __m512i v = reinterpret_cast<__m512i>(m);
    return _mm512_test_epi32_mask(v, v) != 0;
  }
};

}  // namespace

void chebyshev_transform_avx512(const TransformArgs& args, int32_t k_begin, int32_t k_end) {
  transform_range<16, AnyLaneAvx512>(args, k_begin, k_end);
}

}  // namespace narvok
