// The numbers of firdesign's check lines and warnings: six significant
// digits, as %.6g writes them.
#pragma once

#include <cstdio>
#include <string>

namespace firdesign {

inline std::string six_digits(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

}  // namespace firdesign
