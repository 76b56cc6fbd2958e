// The loops of the whole-band check built for SSE2, 2 doubles a
// vector (see band_kernels_kernel.hpp).
#include "dsp/band_kernels_kernel.hpp"

FDS_BAND_KERNELS_DEFINE(sse2, 2, NativeRoot<Sse2Sqrt>)
