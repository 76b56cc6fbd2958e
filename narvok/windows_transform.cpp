#include "narvok/windows_transform.hpp"

#include <cmath>

namespace narvok {

void chebyshev_transform_reference(const TransformArgs& a, int32_t k_begin, int32_t k_end) {
  // u = ((2*pi/N)*XJ)*XK rounded to float, as the stored angle. The products
  // are exact in double (24 + 11 + 10 bits), so the only rounding of u is the
  // one to float. The two parities stay separate loops: the odd one calls
  // the cosine alone, the even one both functions (which the compiler joins
  // into one call of sincos), as the window always has.
  for (int32_t k = k_begin; k < k_end; ++k) {
    const double xk = k;
    float s = 0.0f;
    if (a.parity == 1) {
      for (int32_t j = 0; j < a.n; ++j) {
        const double u = static_cast<float>((static_cast<double>(a.step) * j) * xk);
        s = static_cast<float>(static_cast<double>(a.pr[j]) * static_cast<float>(std::cos(u)) + s);
      }
    } else {
      for (int32_t j = 0; j < a.n; ++j) {
        const double u = static_cast<float>((static_cast<double>(a.step) * j) * xk);
        const float cu = static_cast<float>(std::cos(u));
        const float su = static_cast<float>(std::sin(u));
        s = static_cast<float>((static_cast<double>(a.pr[j]) * cu + static_cast<double>(a.pim[j]) * su) + s);
      }
    }
    a.w[k] = s;
  }
}

#ifndef FDS_ISA_VARIANTS
// Where the build has no per-set files the reference is the only variant.
void chebyshev_transform_sse2(const TransformArgs& a, int32_t k_begin, int32_t k_end) {
  chebyshev_transform_reference(a, k_begin, k_end);
}
void chebyshev_transform_avx2(const TransformArgs& a, int32_t k_begin, int32_t k_end) {
  chebyshev_transform_reference(a, k_begin, k_end);
}
void chebyshev_transform_avx512(const TransformArgs& a, int32_t k_begin, int32_t k_end) {
  chebyshev_transform_reference(a, k_begin, k_end);
}
#endif

void chebyshev_transform(console::Isa isa, const TransformArgs& args) {
  switch (isa) {
    case console::Isa::scalar: chebyshev_transform_reference(args, 0, args.nh); break;
    case console::Isa::sse2: chebyshev_transform_sse2(args, 0, args.nh); break;
    case console::Isa::avx2: chebyshev_transform_avx2(args, 0, args.nh); break;
    case console::Isa::avx512: chebyshev_transform_avx512(args, 0, args.nh); break;
  }
}

}  // namespace narvok
