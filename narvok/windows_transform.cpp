#include "narvok/windows_transform.hpp"

#include <cmath>
#include <initializer_list>

#include "console/vector_features.hpp"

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

#ifndef FDS_X86_TRANSFORMS
// Elsewhere than on x86-64 the reference is the only variant.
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

bool transform_isa_available(TransformIsa isa) {
  switch (isa) {
    case TransformIsa::Reference: return true;
#ifdef FDS_X86_TRANSFORMS
    case TransformIsa::Sse2: return true;
    case TransformIsa::Avx2: return console::vector_features().avx2;
    case TransformIsa::Avx512: return console::vector_features().avx512f;
#else
    case TransformIsa::Sse2:
    case TransformIsa::Avx2:
    case TransformIsa::Avx512: return false;
#endif
  }
  return false;
}

TransformIsa best_transform_isa() {
  for (const TransformIsa isa : {TransformIsa::Avx512, TransformIsa::Avx2, TransformIsa::Sse2}) {
    if (transform_isa_available(isa)) return isa;
  }
  return TransformIsa::Reference;
}

const char* transform_isa_name(TransformIsa isa) {
  switch (isa) {
    case TransformIsa::Reference: return "reference";
    case TransformIsa::Sse2: return "sse2";
    case TransformIsa::Avx2: return "avx2";
    case TransformIsa::Avx512: return "avx512";
  }
  return "?";
}

void chebyshev_transform(TransformIsa isa, const TransformArgs& args) {
  switch (isa) {
    case TransformIsa::Reference: chebyshev_transform_reference(args, 0, args.nh); break;
    case TransformIsa::Sse2: chebyshev_transform_sse2(args, 0, args.nh); break;
    case TransformIsa::Avx2: chebyshev_transform_avx2(args, 0, args.nh); break;
    case TransformIsa::Avx512: chebyshev_transform_avx512(args, 0, args.nh); break;
  }
}

}  // namespace narvok
