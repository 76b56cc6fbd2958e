// The vector instruction sets that the numerical cores may choose at run
// time: what the processor offers and the operating system saves on a task
// switch. One probe and one list of sets serve every core that has vector
// variants.
//
// The scheme of such a core: a portable scalar reference in its own file,
// and beside it one small file per set (CORE_sse2.cpp, CORE_avx2.cpp,
// CORE_avx512.cpp), each built for its set by fds_add_isa_variants
// (cmake/suite.cmake) and holding the set's instantiation of a kernel
// written once with the compiler's vector extensions. The build defines
// FDS_ISA_VARIANTS where it builds those files (x86-64 with GCC); elsewhere
// the reference is the only variant. Every variant gives the reference's
// results bit for bit: each lane does the reference's operations in its
// order, with no fused multiply-add.
#pragma once

#include <array>
#include <cstdint>

namespace console {

// From the portable reference up; each set includes the ones before it.
enum class Isa : int32_t { scalar, sse2, avx2, avx512 };

inline constexpr std::array<Isa, 4> kIsas = {Isa::scalar, Isa::sse2, Isa::avx2, Isa::avx512};

struct VectorFeatures {
  bool avx2 = false;
  bool avx512f = false;
};

// Probed once, on first use; both false where the probe does not apply
// (not x86-64, or not GCC-compatible). SSE2 is the x86-64 baseline and
// needs no probe.
const VectorFeatures& vector_features();

// Whether this processor and this build can run a variant: the scalar
// reference always; a set's variant where the build has the per-set files
// and the processor (and operating system) has the set.
bool isa_available(Isa isa);
// The widest set isa_available grants.
Isa best_isa();
// "scalar", "sse2", "avx2", "avx512".
const char* isa_name(Isa isa);

// The vectors every kernel is written in, of the compiler's extensions,
// each of Lanes elements: doubles (D) and the 64-bit masks of their
// comparisons (M); the same 64 bits as unsigned (U) and signed (S) whole
// numbers, for the bits of a double; floats (F) and the 32-bit masks of
// their comparisons (Mask), half as wide.
template <int Lanes>
struct VectorTypes {
  typedef double D __attribute__((vector_size(Lanes * sizeof(double))));
  typedef long long M __attribute__((vector_size(Lanes * sizeof(long long))));
  typedef uint64_t U __attribute__((vector_size(Lanes * sizeof(uint64_t))));
  typedef int64_t S __attribute__((vector_size(Lanes * sizeof(int64_t))));
  typedef float F __attribute__((vector_size(Lanes * sizeof(float))));
  typedef int32_t Mask __attribute__((vector_size(Lanes * sizeof(int32_t))));
};

}  // namespace console
