// The specification of a linear-phase FIR filter as its bands, as a
// designer states it and a filter file's header records it.
#pragma once

#include <vector>

namespace dsp {

// One band. Frequencies in the unit of FirSpec::fs (fs = 1: cycles per
// sample, 0 to 0.5). The desired amplitude runs linearly from amp_lo at lo
// to amp_hi at hi.
struct FirBand {
  double lo = 0.0, hi = 0.0;
  double amp_lo = 0.0, amp_hi = 0.0;
  double weight = 1.0;
  // What the band must reach, if anything: a ripple of at most target_db
  // (20 log10((A + D) / A), A the amplitude, D the largest deviation), or
  // an attenuation of at least target_db (-20 log10 D) where A = 0.
  enum class Target { None, Ripple, Attenuation } target = Target::None;
  double target_db = 0.0;
};

struct FirSpec {
  double fs = 1.0;
  std::vector<FirBand> bands;  // ascending, disjoint
};

}  // namespace dsp
