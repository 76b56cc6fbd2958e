// The direct inverse transform of the Dolph-Chebyshev window: for each
// distance k-1 from the centre (k = 1..nh) the single-precision sum over
// j = 0..n-1, in that order, of
//   S = (PR(j)*cos(u) + PI(j)*sin(u)) + S,   u = float(((2*pi/N)*j)*(k-1)),
// where cos and sin are the double-precision library functions with their
// results rounded to float. For odd N every PI is zero and the sine term
// is left out (it adds exactly nothing).
//
// The reference is a plain scalar loop. The vector variants run several
// distances k in the lanes of one vector, each lane keeping its own sum in
// the same order of j, and evaluate cos/sin by their own kernel whose
// float-rounded results equal the library's (see windows_transform_kernel.hpp):
// every variant returns the reference's values bit for bit (where a sample
// is NaN, the sign of the NaN sums may differ).
#pragma once

#include <cstdint>

#include "isa/vector_features.hpp"

namespace narvok {

// The samples and the result of one transform. pr and pim hold n values,
// w receives nh values; 1 <= n <= kMaxWindowLength and nh <= (n+1)/2.
struct TransformArgs {
  int32_t n;
  int32_t nh;
  int32_t parity;  // 1: odd n, cosine terms only
  float step;      // float(2*pi / N)
  const float* pr;
  const float* pim;
  float* w;
};

// The variant of `isa`, which console::isa_available must grant. A long
// transform is shared among up to eight threads (chebyshev_transform_threads
// of them), each forming a run of the distances: the values are the same
// to the bit.
void chebyshev_transform(console::Isa isa, const TransformArgs& args);
int32_t chebyshev_transform_threads(int32_t n, int32_t nh);

// The variants behind chebyshev_transform: the reference here, one per
// instruction set each in its own translation unit built for that set. Distances k_begin..k_end-1
// (0-based) only, so that callers may split the distances.
void chebyshev_transform_reference(const TransformArgs& args, int32_t k_begin, int32_t k_end);
void chebyshev_transform_sse2(const TransformArgs& args, int32_t k_begin, int32_t k_end);
void chebyshev_transform_avx2(const TransformArgs& args, int32_t k_begin, int32_t k_end);
void chebyshev_transform_avx512(const TransformArgs& args, int32_t k_begin, int32_t k_end);

}  // namespace narvok
