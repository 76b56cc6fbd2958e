#include "firdesign/exact_toeplitz.hpp"

#include <algorithm>
#include <cmath>

namespace firdesign {
namespace {

// The bits below the largest element that the product keeps.
constexpr int kProductBits = 110;
constexpr int kXBits = 64;

// The next slice of v (|v| <= 1): v 2^b split into its nearest integer,
// returned, and the rest, left in v (exact: 2^b is a power of two and
// x - nearbyint(x) has no rounding).
double next_slice(DoubleDouble& v, int bits) {
  v.hi = std::ldexp(v.hi, bits);
  v.lo = std::ldexp(v.lo, bits);
  const double whole = std::nearbyint(v.hi);
  v = dsp::exact_sum(v.hi - whole, v.lo);
  return whole;
}

int exponent_above(double largest) { return largest > 0.0 ? std::ilogb(largest) + 1 : 0; }

}  // namespace

ExactToeplitzProduct::ExactToeplitzProduct(const std::vector<DoubleDouble>& column) {
  length_ = column.size();
  size_ = power_of_two_at_least(2 * length_);
  twiddles_ = fft_twiddles(size_);
  const double n = static_cast<double>(std::max<size_t>(length_, 1));
  const double log_size = std::log2(static_cast<double>(size_));
  // P <= 6 pairs at one weight: 2^{2b} <= 2^-2 / (6 sqrt2 N (6 log2 L + 4) 2^-53).
  const double room = 51.0 - std::log2(6.0 * std::sqrt(2.0) * n * (6.0 * log_size + 4.0));
  bits_ = std::clamp(static_cast<int>(std::floor(room / 2.0)), 8, 20);
  levels_ = (kProductBits + bits_ - 1) / bits_ + 1;  // the weights s + t = 2 .. levels_
  x_slices_ = std::min(levels_ - 1, (kXBits + bits_ - 1) / bits_);
  double largest = 0.0;
  for (const DoubleDouble& c : column) largest = std::max(largest, std::abs(c.hi));
  column_exponent_ = exponent_above(largest);
  const int slices = levels_ - 1;
  // The circulant's first column: c(0) .. c(N-1), zeros, c(N-1) .. c(1).
  std::vector<DoubleDouble> rest(length_);
  for (size_t i = 0; i < length_; ++i)
    rest[i] = {std::ldexp(column[i].hi, -column_exponent_), std::ldexp(column[i].lo, -column_exponent_)};
  column_slices_.assign(static_cast<size_t>(slices), std::vector<Complex>(size_, Complex(0.0, 0.0)));
  for (auto& spectrum : column_slices_) {
    for (size_t i = 0; i < length_; ++i) {
      const double whole = next_slice(rest[i], bits_);
      spectrum[i] = whole;
      if (i > 0) spectrum[size_ - i] = whole;
    }
    fft(spectrum, twiddles_);
  }
}

std::vector<DoubleDouble> ExactToeplitzProduct::operator()(std::vector<double>& x) const {
  std::vector<DoubleDouble> y(x.size());
  double largest = 0.0;
  for (double v : x) largest = std::max(largest, std::abs(v));
  if (!(largest > 0.0) || x.size() != length_) return y;
  const int x_exponent = exponent_above(largest);
  // x's slices, and x rounded to their sum.
  std::vector<DoubleDouble> rest(length_);
  for (size_t i = 0; i < length_; ++i) rest[i] = std::ldexp(x[i], -x_exponent);
  std::vector<std::vector<Complex>> x_slices(static_cast<size_t>(x_slices_),
                                             std::vector<Complex>(size_, Complex(0.0, 0.0)));
  std::vector<DoubleDouble> kept(length_);
  for (int t = 0; t < x_slices_; ++t) {
    for (size_t i = 0; i < length_; ++i) {
      const double whole = next_slice(rest[i], bits_);
      x_slices[static_cast<size_t>(t)][i] = whole;
      kept[i] += std::ldexp(whole, x_exponent - (t + 1) * bits_);
    }
    fft(x_slices[static_cast<size_t>(t)], twiddles_);
  }
  for (size_t i = 0; i < length_; ++i) x[i] = kept[i].hi + kept[i].lo;
  // Weight l = s + t (slices counted from 1): sum_{s+t=l} C_s X_t, one
  // inverse transform, its integers scaled by 2^(ec + ex - l b).
  std::vector<Complex> level(size_);
  for (int l = 2; l <= levels_; ++l) {
    std::fill(level.begin(), level.end(), Complex(0.0, 0.0));
    bool any = false;
    for (int t = 1; t <= x_slices_; ++t) {
      const int s = l - t;
      if (s < 1 || s > static_cast<int>(column_slices_.size())) continue;
      const auto& a = column_slices_[static_cast<size_t>(s - 1)];
      const auto& b = x_slices[static_cast<size_t>(t - 1)];
      for (size_t k = 0; k < size_; ++k) level[k] += a[k] * b[k];
      any = true;
    }
    if (!any) continue;
    fft(level, twiddles_, true);
    const int scale = column_exponent_ + x_exponent - l * bits_;
    for (size_t i = 0; i < length_; ++i) y[i] += std::ldexp(std::nearbyint(level[i].real()), scale);
  }
  return y;
}

}  // namespace firdesign
