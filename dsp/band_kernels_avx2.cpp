// The loops of the whole-band check built for AVX2, 4 doubles a
// vector (see band_kernels_kernel.hpp).
#include "dsp/band_kernels_kernel.hpp"

FDS_BAND_KERNELS_DEFINE(avx2, 4, NativeRoot<AvxSqrt>)
