// The least-squares normal equations in double-double: the same closed-form
// integrals as linear_phase.hpp (each band's linear amplitude against cos
// and sin of pi m f, about the band's centre), with the angles reduced
// exactly to a double-double fraction of a turn and their sines and
// cosines to 106 bits. On an ill-conditioned system (wide gaps between the
// bands) the taps move by the condition number times the error of the
// entries, so entries rounded to double would fix the taps only to about
// kappa 1e-16; these fix them to about kappa 1e-32.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/error_free.hpp"
#include "firdesign/request.hpp"

namespace firdesign {

using dsp::DoubleDouble;

DoubleDouble cos_moment_dd(double lo, double hi, double a_lo, double a_hi, int64_t m);
DoubleDouble sin_moment_dd(double lo, double hi, double a_lo, double a_hi, int64_t m);

// The system of least_squares.hpp's normal_equations, entry by entry.
struct ExactSystem {
  std::vector<DoubleDouble> column;  // c(0) .. c(N-1)
  std::vector<DoubleDouble> rhs;     // d(0) .. d(N-1)
};
ExactSystem exact_normal_equations(const std::vector<DesignBand>& bands, int32_t length, Symmetry symmetry);

}  // namespace firdesign
