#include "isa/vector_features.hpp"

#if defined(__GNUC__) && defined(__x86_64__)
#include <cpuid.h>
#define FDS_PROBE_CPUID 1
#endif

namespace console {
namespace {

// cpuid for the instruction sets, XCR0 for the register state the
// operating system saves: the SSE and AVX state for AVX2, the opmask and
// upper ZMM state too for AVX-512. Asked with a few cpuid instructions on
// first use only, not at every program start, as the compiler's own
// detection would: cpuid is slow under a hypervisor.
VectorFeatures probe() {
  VectorFeatures f;
#ifdef FDS_PROBE_CPUID
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return f;
  if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return f;
  unsigned xcr0_low = 0, xcr0_high = 0;
  __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  if ((xcr0_low & 0x6u) != 0x6u) return f;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return f;
  f.avx2 = (b & bit_AVX2) != 0;
  f.avx512f = f.avx2 && (b & bit_AVX512F) != 0 && (xcr0_low & 0xe6u) == 0xe6u;
#endif
  return f;
}

}  // namespace

const VectorFeatures& vector_features() {
  static const VectorFeatures probed = probe();
  return probed;
}

bool isa_available(Isa isa) {
  switch (isa) {
    case Isa::scalar: return true;
#ifdef FDS_ISA_VARIANTS
    case Isa::sse2: return true;  // the x86-64 baseline
    case Isa::avx2: return vector_features().avx2;
    case Isa::avx512: return vector_features().avx512f;
#else
    case Isa::sse2:
    case Isa::avx2:
    case Isa::avx512: return false;
#endif
  }
  return false;
}

Isa best_isa() {
  for (const Isa isa : {Isa::avx512, Isa::avx2, Isa::sse2}) {
    if (isa_available(isa)) return isa;
  }
  return Isa::scalar;
}

const char* isa_name(Isa isa) {
  switch (isa) {
    case Isa::scalar: return "scalar";
    case Isa::sse2: return "sse2";
    case Isa::avx2: return "avx2";
    case Isa::avx512: return "avx512";
  }
  return "?";
}

}  // namespace console
