// The least-squares normal equations (least_squares.hpp) assembled band by
// band in the number type T, from the band integrals the caller gives:
//   c(k) += 2 W_b cos_moment(1 over the band, 2k),
//   d(n) += 2 W_b cos_moment(A_b, 2n - (N-1))   (even symmetry)
//           2 W_b sin_moment(A_b, (N-1) - 2n)   (odd),
// d(N-1-n) = +-d(n) by the symmetry. Only the first half of d is
// integrated; 2 W_b is exact in double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "firdesign/request.hpp"

namespace firdesign {

template <typename T, typename CosMoment, typename SinMoment>
void assemble_normal_equations(const std::vector<DesignBand>& bands, int32_t length, Symmetry symmetry,
                               CosMoment cos_moment, SinMoment sin_moment, std::vector<T>& column,
                               std::vector<T>& rhs) {
  const auto size = static_cast<size_t>(length);
  column.assign(size, T(0.0));
  rhs.assign(size, T(0.0));
  const int64_t last = length - 1;
  for (const DesignBand& b : bands) {
    const T w2 = 2.0 * b.weight;
    for (int64_t k = 0; k < length; ++k)
      column[static_cast<size_t>(k)] += w2 * cos_moment(b.lo, b.hi, 1.0, 1.0, 2 * k);
    for (int64_t n = 0; n <= last / 2; ++n) {
      const T d = symmetry == Symmetry::Even ? w2 * cos_moment(b.lo, b.hi, b.amp_lo, b.amp_hi, 2 * n - last)
                                             : w2 * sin_moment(b.lo, b.hi, b.amp_lo, b.amp_hi, last - 2 * n);
      rhs[static_cast<size_t>(n)] += d;
      if (last - n != n) rhs[static_cast<size_t>(last - n)] += symmetry == Symmetry::Even ? d : -d;
    }
  }
}

}  // namespace firdesign
