// The portable reference of the loops of the whole-band check, and the
// choice of a variant.
#include "dsp/band_kernels.hpp"

#include "dsp/band_kernels_kernel.hpp"

// Builds the portable loops with two doubles a vector and std::sqrt taken element by element, then
// turns an instruction set into a table of three function pointers for callers to run. Without
// FDS_ISA_VARIANTS the entry points of the other sets are forwards to the scalar ones, so the
// table links in either build. The macro opens dsp::detail itself and so has to stand outside that
// namespace.
FDS_BAND_KERNELS_DEFINE(scalar, 2, ElementRoot)

namespace dsp::detail {

#ifndef FDS_ISA_VARIANTS
// Where the build has no per-set files, every set is the reference.
RootSums root_sums_sse2(const RootArrays& r, const EndOffsets& a, const EndOffsets& b, double lo, double hi,
                        double skip) {
  // These forwards must drop out once FDS_ISA_VARIANTS is defined: the per-set files define the
  // same external functions, and the link would find each twice.
  return root_sums_scalar(r, a, b, lo, hi, skip);
}
RootSums root_sums_avx2(const RootArrays& r, const EndOffsets& a, const EndOffsets& b, double lo, double hi,
                        double skip) {
  return root_sums_scalar(r, a, b, lo, hi, skip);
}
RootSums root_sums_avx512(const RootArrays& r, const EndOffsets& a, const EndOffsets& b, double lo, double hi,
                          double skip) {
  return root_sums_scalar(r, a, b, lo, hi, skip);
}
Tangents tangents_sse2(const ConcaveArrays& r, double theta, double sine, double cosine) {
  return tangents_scalar(r, theta, sine, cosine);
}
Tangents tangents_avx2(const ConcaveArrays& r, double theta, double sine, double cosine) {
  return tangents_scalar(r, theta, sine, cosine);
}
Tangents tangents_avx512(const ConcaveArrays& r, double theta, double sine, double cosine) {
  return tangents_scalar(r, theta, sine, cosine);
}
void polynomial_terms_sse2(const PolynomialArrays& p, double dr, double di, double wr, double wi,
                           double* squares, double* slopes) {
  polynomial_terms_scalar(p, dr, di, wr, wi, squares, slopes);
}
void polynomial_terms_avx2(const PolynomialArrays& p, double dr, double di, double wr, double wi,
                           double* squares, double* slopes) {
  polynomial_terms_scalar(p, dr, di, wr, wi, squares, slopes);
}
void polynomial_terms_avx512(const PolynomialArrays& p, double dr, double di, double wr, double wi,
                             double* squares, double* slopes) {
  polynomial_terms_scalar(p, dr, di, wr, wi, squares, slopes);
}
#endif

// Makes no test of the processor, so the caller must have done it. The isa in the result is the
// set asked for, even where its loops forward to the reference.
BandKernels band_kernels(console::Isa isa) {
  using console::Isa;
  switch (isa) {
    case Isa::scalar: break;
    case Isa::sse2: return {isa, root_sums_sse2, tangents_sse2, polynomial_terms_sse2};
    case Isa::avx2: return {isa, root_sums_avx2, tangents_avx2, polynomial_terms_avx2};
    case Isa::avx512: return {isa, root_sums_avx512, tangents_avx512, polynomial_terms_avx512};
  }
  // Reached by Isa::scalar and by a value that matches no case; the result is then labelled scalar
  // rather than echoing the argument.
  return {Isa::scalar, root_sums_scalar, tangents_scalar, polynomial_terms_scalar};
}

BandKernels best_band_kernels() { return band_kernels(console::best_isa()); }

}  // namespace dsp::detail
