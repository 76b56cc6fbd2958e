#include "firdesign/dat_file.hpp"

#include <charconv>

namespace firdesign {
namespace {

void line(std::string& text, const std::string& content) { text += content + "\r\n"; }

}  // namespace

std::string tap_text(double value) {
  char buffer[40];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 16).ptr;
  return std::string(buffer, end);
}

std::string dat_text(const Request& request, const Design& design, bool normalised) {
  std::string text;
  line(text, "# program = firdesign");
  line(text, std::string("# method = ") + method_name(request.method));
  if (request.method == Method::Window) line(text, std::string("# window = ") + window_name(request.window));
  line(text, "# length = " + std::to_string(design.taps.size()));
  const bool odd = request.kind != Kind::Plain || request.symmetry == Symmetry::Odd;
  line(text, std::string("# symmetry = ") + (request.minimum_phase ? "none" : odd ? "odd" : "even"));
  char fs[40];
  const auto fs_end = std::to_chars(fs, fs + sizeof fs, request.spec.fs).ptr;
  line(text, "# FS = " + std::string(fs, fs_end));
  const auto& bands = design.weighted.empty() ? request.spec.bands : design.weighted;
  for (size_t i = 0; i < bands.size(); ++i) {
    const dsp::FirBand& b = bands[i];
    double a1 = b.amp_lo, a2 = b.amp_hi;
    if (request.kind == Kind::Differentiator) {
      // The amplitudes themselves: A 2 pi f / FS at each end.
      a1 = b.amp_lo * 6.283185307179586476925286766559 * b.lo / request.spec.fs;
      a2 = b.amp_hi * 6.283185307179586476925286766559 * b.hi / request.spec.fs;
    }
    std::string row = "# band " + std::to_string(i + 1) + " =";
    for (double v : {b.lo, b.hi, a1, a2, b.weight}) row += " " + tap_text(v);
    if (b.target == dsp::FirBand::Target::Ripple) row += " ripple " + tap_text(b.target_db);
    if (b.target == dsp::FirBand::Target::Attenuation) row += " attenuation " + tap_text(b.target_db);
    line(text, row);
  }
  line(text, normalised
                 ? "# frequencies normalised to FS = 1, amplitudes linear, ripple and attenuation in dB"
                 : "# frequencies in Hz, amplitudes linear, ripple and attenuation in dB");
  line(text, "# one tap per line, h(0) first");
  for (double h : design.taps) line(text, tap_text(h));
  return text;
}

}  // namespace firdesign
