// IIR designs through the library: iirdesign's (five prototypes in double
// precision, the smallest order or one given) and the classic programs'
// (tormesk's Chebyshev and selvani's Butterworth, filter.sos from the
// request in double). Each returns the sections as stored, their zeros,
// poles and gain, and the one Outcome of their check.
#pragma once

#include <complex>
#include <cstdint>
#include <optional>
#include <vector>

#include "dsp/biquad.hpp"
#include "dsp/iir_spec.hpp"
#include "fds/status.hpp"
#include "iir/design_entry.hpp"
#include "iirdesign/design_entry.hpp"

namespace fds {

struct IirFilter {
  Outcome outcome;
  int32_t order = 0;  // of the lowpass prototype
  // a0 = 1, the gain in the first numerator (or spread over all of them
  // where one would leave double's range); empty when refused.
  std::vector<dsp::Biquad> sections;
  // H(z) = gain prod(1 - z_i/z) / prod(1 - p_i/z), conjugates included.
  std::vector<std::complex<double>> zeros, poles;
  double gain = 0.0;
};

// iirdesign: the specification in `spec.unit` and dB; no `order` designs
// the smallest that meets it.
IirFilter design_iir(iirdesign::Prototype prototype, const dsp::IirSpec& spec,
                     std::optional<int32_t> order = std::nullopt);

// tormesk (Chebyshev) and selvani (Butterworth): filter.sos of the classic
// programs for the request in rad/s and dB.
enum class ClassicPrototype { chebyshev, butterworth };
IirFilter design_iir_classic(ClassicPrototype prototype, const iir::IirRequest& request);

}  // namespace fds
