// The plot data files of --plots, as narvok and dravon write them:
// LINPLOT.DAT (|H|^2 over its peak), LOGPLOT.DAT (that in dB, never below
// -70) and PHAPLOT.DAT (the phase in degrees, the principal arc tangent),
// 513 points from 0 to FS/2, one list-directed real a line. The response
// at k/1024 is computed in double from taps of any length: the taps folded
// modulo 1024 (n and n + 1024 meet the same e^{-j 2 pi k n / 1024}) and
// one FFT of 1024 points.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace firdesign {

struct PlotCurves {
  std::vector<float> linear, level, phase;  // 513 points each
};

PlotCurves plot_curves(const std::vector<double>& taps);

inline const std::array<std::string, 3> kPlotFiles = {"LINPLOT.DAT", "LOGPLOT.DAT", "PHAPLOT.DAT"};

// Writes the three files, each whole or not at all; the names of those
// that could not be written, with the reason, as notice records.
std::vector<std::string> write_plot_files(const PlotCurves& curves);

}  // namespace firdesign
