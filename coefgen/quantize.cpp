/*
 * Rounds coefficients to fixed-point words, to float, or to one after the other, and keeps the
 * values they then stand for so that the result can be checked. quantize gathers the coefficients,
 * has largest_fraction find the finest scale at which none saturates, and puts them through
 * to_word, which both use for rounding and clamping.
 */
#include "coefgen/quantize.hpp"

#include <algorithm>
#include <cmath>

namespace coefgen {

// The range is that of two's complement: with 8 bits and 7 fraction bits, 1.0 scales to 128 and is
// cut to 127, while -1.0 fits as -128. The limits are tested on the double, before a cast that
// could overflow.
Word to_word(double v, int32_t bits, int32_t fraction, Rounding rounding) {
  const double scaled = std::ldexp(v, fraction);
  const double q = rounding == Rounding::Nearest ? std::round(scaled) : std::floor(scaled);
  const double top = std::ldexp(1.0, bits - 1);
  if (q >= top) return {static_cast<int64_t>(top) - 1, true};
  if (q < -top) return {-static_cast<int64_t>(top), true};
  return {static_cast<int64_t>(q), false};
}

int32_t largest_fraction(const std::vector<double>& values, int32_t bits, Rounding rounding) {
  double largest = 0.0;
  for (const double v : values) largest = std::max(largest, std::fabs(v));
  // Every value zero, or one beyond the range of double (which saturates
  // whatever the fraction): the words' own range.
  if (largest == 0.0 || !std::isfinite(largest)) return bits - 1;
  // |v| < 2^e with e from frexp; 2^(bits-1-e) then fits every value before
  // rounding, and rounding up may need one bit less.
  int e = 0;
  std::frexp(largest, &e);
  // Starts two above the estimate and steps down. For 0.99 in 8 bits, e is 0 and f starts at 9:
  // 507 and 253 are too large, 127 fits, so 7 is returned.
  for (int32_t f = bits - e + 1;; --f) {
    const bool fits = std::all_of(values.begin(), values.end(),
                                  [&](double v) { return !to_word(v, bits, f, rounding).saturated; });
    if (fits) return f;
  }
}

namespace {

double stored(double v, RealType real) {
  return real == RealType::Float ? static_cast<double>(static_cast<float>(v)) : v;
}

}  // namespace

Quantized quantize(const Coefficients& c, const std::optional<FixedPoint>& fixed, RealType real) {
  Quantized q;
  q.values = c;
  if (fixed) {
    q.fixed = true;
    q.bits = fixed->bits;
    std::vector<double> numerators = c.taps, denominators;
    for (const Biquad& s : c.sections) {
      numerators.insert(numerators.end(), s.b.begin(), s.b.end());
      for (const double a : s.a) denominators.push_back(fixed->negated_denominators ? -a : a);
    }
    int32_t fn = largest_fraction(numerators, fixed->bits, fixed->rounding);
    int32_t fd = largest_fraction(denominators, fixed->bits, fixed->rounding);
    // A forced fraction is not adjusted to fit; values too large for it saturate and are counted.
    if (fixed->fraction) fn = fd = *fixed->fraction;
    // The smaller length fits both groups, and the cap at bits - 1 keeps the postShift from going
    // negative.
    if (fixed->one_fraction) fn = fd = std::min({fn, fd, fixed->bits - 1});
    q.numerator_fraction = fn;
    q.denominator_fraction = c.iir ? fd : fn;
    auto word = [&](double v, int32_t f, double& value) {
      const Word w = to_word(v, fixed->bits, f, fixed->rounding);
      q.saturated += w.saturated ? 1 : 0;
      value = std::ldexp(static_cast<double>(w.value), -f);
      return w.value;
    };
    for (double& h : q.values.taps) q.tap_words.push_back(word(h, fn, h));
    for (Biquad& s : q.values.sections) {
      std::array<int64_t, 5> w{};
      for (std::size_t i = 0; i < 3; ++i) w[i] = word(s.b[i], fn, s.b[i]);
      for (std::size_t i = 0; i < 2; ++i) {
        if (fixed->negated_denominators) {
          double negated = -s.a[i];
          w[3 + i] = word(negated, fd, negated);
          s.a[i] = 0.0 - negated;  // a zero word stays +0, never -0
        } else {
          w[3 + i] = word(s.a[i], fd, s.a[i]);
        }
      }
      q.section_words.push_back(w);
    }
  }
  for (double& h : q.values.taps) h = stored(h, real);
  for (Biquad& s : q.values.sections) {
    for (double& b : s.b) b = stored(b, real);
    for (double& a : s.a) a = stored(a, real);
  }
  return q;
}

}  // namespace coefgen
