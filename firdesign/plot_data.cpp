/*
 * Turns a filter's taps into three curves of its response and writes each curve to its own file.
 * Power, level and phase all come from a single transform, and a file that fails does not stop the
 * others from being written.
 */
#include "firdesign/plot_data.hpp"

#include "console/console.hpp"
#include "files/record_file.hpp"
#include "firdesign/fft.hpp"
#include "response/curves.hpp"

namespace firdesign {

PlotCurves plot_curves(const std::vector<double>& taps) {
  constexpr size_t kTransform = 1024;
  const auto points = static_cast<size_t>(response::kPlotPoints);
  std::vector<Complex> h(kTransform, Complex(0.0, 0.0));
  for (size_t n = 0; n < taps.size(); ++n) h[n % kTransform] += taps[n];
  fft(h);
  PlotCurves c;
  std::vector<double> power(points);
  double peak = 0.0;
  for (size_t k = 0; k < points; ++k) peak = std::max(peak, power[k] = std::norm(h[k]));
  c.linear.resize(points);
  // Taps that are all zero leave the peak at 0; the curve is then 0 throughout instead of 0/0.
  for (size_t k = 0; k < points; ++k) c.linear[k] = peak > 0.0 ? static_cast<float>(power[k] / peak) : 0.0f;
  c.level = c.linear;
  response::level_curve(c.level);
  c.phase.resize(points);
  for (size_t k = 0; k < points; ++k)
    c.phase[k] = response::phase_degrees(static_cast<float>(h[k].real()), static_cast<float>(h[k].imag()));
  return c;
}

std::vector<std::string> write_plot_files(const PlotCurves& curves) {
  std::vector<std::string> failures;
  // Must keep the order of kPlotFiles, because the index i below picks both the curve and its file
  // name.
  const std::vector<float>* values[3] = {&curves.linear, &curves.level, &curves.phase};
  for (size_t i = 0; i < kPlotFiles.size(); ++i) {
    console::RecordFile file;
    bool written = file.create_whole(kPlotFiles[i]);
    if (written) {
      for (float v : *values[i]) file.write_list_real(v);
      written = file.close();
    }
    if (!written) failures.push_back(console::file_error_record(file.name(), file.error()).substr(1));
  }
  return failures;
}

}  // namespace firdesign
