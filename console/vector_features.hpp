// The vector instruction sets that the numerical cores may choose at run
// time: what the processor offers and the operating system saves on a task
// switch. One probe serves every core that has vector variants.
#pragma once

namespace console {

struct VectorFeatures {
  bool avx2 = false;
  bool avx512f = false;
};

// Probed once, on first use; both false where the probe does not apply
// (not x86-64, or not GCC-compatible). SSE2 is the x86-64 baseline and
// needs no probe.
const VectorFeatures& vector_features();

}  // namespace console
