/*
 * Builds the text of a design's .dat file by filling a header from the request and the finished
 * design, then leaving the layout to filter_file.
 */
#include "firdesign/dat_file.hpp"

#include "filter_file/schema.hpp"
#include "filter_file/sos_file.hpp"

namespace firdesign {
std::string tap_text(double value) { return filter_file::exact_digits(value); }

std::string dat_text(const Request& request, const Design& design, bool normalised) {
  filter_file::FirHeader h;
  h.program = "firdesign";
  h.method = method_name(request.method);
  if (request.method == Method::Window) h.window = window_name(request.window);
  h.length = static_cast<int32_t>(design.taps.size());
  // As in design_at, a kind other than Plain is odd whatever request.symmetry holds.
  const bool odd = request.kind != Kind::Plain || request.symmetry == Symmetry::Odd;
  h.symmetry = request.minimum_phase ? filter_file::FirHeader::Symmetry::None
               : odd                 ? filter_file::FirHeader::Symmetry::Odd
                                     : filter_file::FirHeader::Symmetry::Even;
  if (!normalised) h.unit = dsp::FrequencyUnit::hertz;
  h.spec.fs = request.spec.fs;
  // Without a given length, design_at derives the weights from the targets, so its bands are
  // recorded; they are empty if it refused the length.
  h.spec.bands = design.weighted.empty() ? request.spec.bands : design.weighted;
  if (request.kind == Kind::Differentiator) {
    // The amplitudes themselves: A 2 pi f / FS at each end.
    for (dsp::FirBand& b : h.spec.bands) {
      // Amplitude 1 at edge 2 with FS = 8 becomes 2 pi 2 / 8, about 1.5708.
      b.amp_lo = b.amp_lo * 6.283185307179586476925286766559 * b.lo / request.spec.fs;
      b.amp_hi = b.amp_hi * 6.283185307179586476925286766559 * b.hi / request.spec.fs;
    }
  }
  return filter_file::fir_dat_text(h, design.taps);
}

}  // namespace firdesign
