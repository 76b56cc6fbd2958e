// The loops of the whole-band check built for AVX-512, 8 doubles a
// vector (see band_kernels_kernel.hpp).
#include "dsp/band_kernels_kernel.hpp"

FDS_BAND_KERNELS_DEFINE(avx512, 8, NativeRoot<AvxSqrt>)
