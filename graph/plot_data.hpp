// The plot data files "NAME.DAT": exactly 513 values, one per line; line i
// belongs to the normalised frequency (i - 1)/1024, so the curve runs from
// zero frequency to exactly half the sampling frequency.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "graph/filter_file.hpp"

namespace graph {

inline constexpr int32_t kPointCount = 513;
// Point k (0-based, file line k + 1) lies at normalised frequency k/1024.
inline constexpr double kFrequencyStep = 1.0 / 1024.0;
inline constexpr double kMaxFrequency = (kPointCount - 1) * kFrequencyStep;  // 0.5

using Curve = std::array<float, kPointCount>;

// A plot file's lines are about 19 characters and the whole file some
// 10 kB; anything far beyond that is refused as bad data.
inline constexpr LineLimits kPlotFileLimits{256, 64 * 1024};

struct ReadResult {
  bool ok = false;
  Curve curve{};
  std::string error;  // when !ok: names the file and the fault
};

// "LINPLOT" -> "LINPLOT.DAT".
std::string data_file_name(std::string_view plot_name);

// Reads the values from a stream; `file_name` is only used in the messages.
// Each line holds one real in any decimal form (the list-directed records
// "   5.000000E-001", "          1.0000000", ".0000000", a Fortran "D"
// exponent too), surrounded by blanks and ended by LF or CR LF. Blank lines
// after the last value are tolerated; anywhere else they are a fault.
ReadResult parse_plot_data(std::istream& in, std::string_view file_name);

// Opens and reads the file.
ReadResult read_plot_file(const std::string& file_name);

}  // namespace graph
