#include "coefgen/arithmetic.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "coefgen/pipeline.hpp"

namespace coefgen {
namespace {

// Sums of up to 2^120 in magnitude: products of 32-bit words shifted by the
// alignment of the two coefficient formats.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UnsignedWide;

// v kept to `bits` bits (2 to 127): clipped to the range, or its low bits
// taken as two's complement. `clipped` counts a change. In 64 bits when
// every value the engine forms fits there (see fits_in_64_bits).
template <typename Acc, typename UnsignedAcc>
Acc fit(Acc v, int32_t bits, Overflow overflow, int64_t& clipped) {
  const Acc top = Acc{1} << (bits - 1);
  if (v >= -top && v < top) return v;
  ++clipped;
  if (overflow == Overflow::Saturate) return v < 0 ? -top : top - 1;
  const UnsignedAcc mask = (UnsignedAcc{1} << bits) - 1;
  const UnsignedAcc low = static_cast<UnsignedAcc>(v) & mask;
  return low >= static_cast<UnsignedAcc>(top) ? static_cast<Acc>(low) - (Acc{1} << bits)
                                              : static_cast<Acc>(low);
}

template <typename Acc, typename UnsignedAcc>
struct Engine {
  const Arithmetic& a;
  int32_t fraction;         // F
  int32_t numerator_shift;  // F - numerator fraction
  int32_t denominator_shift;
  int64_t clipped = 0;

  explicit Engine(const Arithmetic& arithmetic)
      : a(arithmetic),
        fraction(product_fraction(arithmetic)),
        numerator_shift(fraction - arithmetic.numerator_fraction),
        denominator_shift(fraction - arithmetic.denominator_fraction) {}

  Acc add(Acc acc, Acc term) {
    return fit<Acc, UnsignedAcc>(acc + term, a.accumulator_bits, a.accumulator_overflow, clipped);
  }
  Acc numerator(int64_t w, int64_t x) const { return Acc{w * x} << numerator_shift; }
  Acc denominator(int64_t w, int64_t y) const { return Acc{w * y} << denominator_shift; }

  // The accumulator (fraction F + B - 1) as an output word (fraction B - 1).
  int64_t output(Acc acc) {
    Acc y = acc;
    if (fraction > 0) {
      if (a.rounding == Rounding::Nearest) y += Acc{1} << (fraction - 1);
      y >>= fraction;  // floor
    } else if (fraction < 0) {
      y = y * (Acc{1} << -fraction);
    }
    return static_cast<int64_t>(fit<Acc, UnsignedAcc>(y, a.bits, a.output_overflow, clipped));
  }
};

using WideEngine = Engine<Wide, UnsignedWide>;

// Every product (at most 2^(2B - 2), shifted by the alignment), every
// accumulator value kept to its width and every sum of two of them within
// 64 bits, and no output scaled up: the engine in 64-bit words gives the
// wide one's values.
bool fits_in_64_bits(const Arithmetic& a) {
  const int32_t f = product_fraction(a);
  const int32_t shift = std::max(f - a.numerator_fraction, f - a.denominator_fraction);
  return f > 0 && a.accumulator_bits <= 62 && 2 * a.bits - 2 + shift <= 61;
}

// A cascade's sections side by side in the engine's arithmetic.
template <typename Acc, typename UnsignedAcc>
void run_sections(const Program& p, std::vector<int64_t>& y, int64_t& clipped) {
  Engine<Acc, UnsignedAcc> e(p.arithmetic);
  if (p.arithmetic.structure == Structure::DirectFormI) {
    struct State {
      const std::array<int64_t, 5>* w;
      int64_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    std::vector<State> states;
    for (const std::array<int64_t, 5>& w : p.sections) states.push_back(State{&w});
    run_pipelined(y, states, [&](State& s, int64_t v) {
      const std::array<int64_t, 5>& w = *s.w;
      Acc acc = e.numerator(w[0], v);
      acc = e.add(acc, e.numerator(w[1], s.x1));
      acc = e.add(acc, e.numerator(w[2], s.x2));
      acc = e.add(acc, -e.denominator(w[3], s.y1));
      acc = e.add(acc, -e.denominator(w[4], s.y2));
      s.x2 = s.x1;
      s.x1 = v;
      s.y2 = s.y1;
      s.y1 = e.output(acc);
      return s.y1;
    });
  } else {
    struct State {
      const std::array<int64_t, 5>* w;
      Acc s1 = 0, s2 = 0;
    };
    std::vector<State> states;
    for (const std::array<int64_t, 5>& w : p.sections) states.push_back(State{&w});
    run_pipelined(y, states, [&](State& s, int64_t in) {
      const std::array<int64_t, 5>& w = *s.w;
      const int64_t yn = e.output(e.add(e.numerator(w[0], in), s.s1));
      s.s1 = e.add(e.add(e.numerator(w[1], in), -e.denominator(w[3], yn)), s.s2);
      s.s2 = e.add(e.numerator(w[2], in), -e.denominator(w[4], yn));
      return yn;
    });
  }
  clipped = e.clipped;
}

}  // namespace

int32_t product_fraction(const Arithmetic& a) {
  return std::max(a.numerator_fraction, a.denominator_fraction);
}

Program make_program(const Arithmetic& a, const Quantized& q, bool negated_denominators) {
  Program p{a, q.section_words, q.tap_words};
  if (negated_denominators) {
    for (auto& w : p.sections) {
      w[3] = -w[3];
      w[4] = -w[4];
    }
  }
  return p;
}

int64_t signal_word(double v, int32_t bits) {
  const double top = static_cast<double>(int64_t{1} << (bits - 1));
  const double w = std::round(v * top);
  if (!(w < top)) return static_cast<int64_t>(top) - 1;
  if (w < -top) return -static_cast<int64_t>(top);
  return static_cast<int64_t>(w);
}

// The library layouts' case, one coefficient format and a 64-bit
// accumulator that wraps: the sums modulo 2^64, in unsigned 64-bit
// arithmetic (the same bits as the wide engine's, faster).
bool wraps_in_64_bits(const Arithmetic& a) {
  return a.accumulator_bits == 64 && a.accumulator_overflow == Overflow::Wrap &&
         a.numerator_fraction == a.denominator_fraction && a.numerator_fraction > 0 && a.bits <= 32 &&
         a.structure != Structure::TransposedDirectFormII;
}

Simulated simulate_in_64_bits(const Program& p, std::vector<int64_t> x) {
  const Arithmetic& a = p.arithmetic;
  const int32_t fraction = a.numerator_fraction;
  const int64_t top = int64_t{1} << (a.bits - 1);
  const bool nearest = a.rounding == Rounding::Nearest;
  int64_t clipped = 0;
  const auto output = [&](uint64_t sum) {
    // floor((acc + 2^(F-1)) / 2^F) without the sum: the bit below the
    // kept ones added.
    const int64_t acc = static_cast<int64_t>(sum);
    const int64_t y = (acc >> fraction) + (nearest ? (acc >> (fraction - 1)) & 1 : 0);
    if (y >= -top && y < top) return y;
    ++clipped;
    if (a.output_overflow == Overflow::Saturate) return y < 0 ? -top : top - 1;
    const uint64_t low = static_cast<uint64_t>(y) & ((uint64_t{1} << a.bits) - 1);
    return static_cast<int64_t>(low) - (low >= static_cast<uint64_t>(top) ? int64_t{1} << a.bits : 0);
  };
  const auto product = [](int64_t w, int64_t v) {
    return static_cast<uint64_t>(w) * static_cast<uint64_t>(v);
  };
  // The cascades work in place on x; the FIR filter reads x as it writes y.
  const bool fir = p.arithmetic.structure == Structure::Fir;
  Simulated out{fir ? x : std::move(x), 0};
  std::vector<int64_t>& y = out.y;
  if (a.structure == Structure::Fir) {
    for (std::size_t n = x.size(); n-- > 0;) {
      uint64_t acc = 0;
      for (std::size_t k = 0; k < p.taps.size() && k <= n; ++k) acc += product(p.taps[k], x[n - k]);
      y[n] = output(acc);
    }
  } else {
    struct State {
      const std::array<int64_t, 5>* w;
      int64_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    std::vector<State> states;
    for (const std::array<int64_t, 5>& w : p.sections) states.push_back(State{&w});
    run_pipelined(y, states, [&](State& s, int64_t v) {
      const std::array<int64_t, 5>& w = *s.w;
      const uint64_t acc = product(w[0], v) + product(w[1], s.x1) + product(w[2], s.x2) -
                           product(w[3], s.y1) - product(w[4], s.y2);
      s.x2 = s.x1;
      s.x1 = v;
      s.y2 = s.y1;
      s.y1 = output(acc);
      return s.y1;
    });
  }
  out.saturated = clipped;
  return out;
}

Simulated simulate(const Program& p, std::vector<int64_t> x) {
  if (wraps_in_64_bits(p.arithmetic)) return simulate_in_64_bits(p, std::move(x));
  // The cascades work in place on x; the FIR filter reads x as it writes y.
  const bool fir = p.arithmetic.structure == Structure::Fir;
  Simulated out{fir ? x : std::move(x), 0};
  std::vector<int64_t>& y = out.y;
  if (fir) {
    WideEngine e(p.arithmetic);
    const std::size_t taps = p.taps.size();
    for (std::size_t n = x.size(); n-- > 0;) {
      Wide acc = 0;
      for (std::size_t k = 0; k < taps && k <= n; ++k) acc = e.add(acc, e.numerator(p.taps[k], x[n - k]));
      y[n] = e.output(acc);
    }
    out.saturated = e.clipped;
    return out;
  }
  if (fits_in_64_bits(p.arithmetic)) {
    run_sections<int64_t, uint64_t>(p, y, out.saturated);
  } else {
    run_sections<Wide, UnsignedWide>(p, y, out.saturated);
  }
  return out;
}

int64_t zero_input_step(const Program& p, std::size_t section, int64_t y1, int64_t y2) {
  WideEngine e(p.arithmetic);
  const std::array<int64_t, 5>& w = p.sections[section];
  return e.output(e.add(-e.denominator(w[3], y1), -e.denominator(w[4], y2)));
}

RoundingError rounding_error(Rounding r, int32_t dropped) {
  if (dropped <= 0) return {};
  const double m = std::ldexp(1.0, dropped);  // the dropped bits take m values, 1/m apart
  if (r == Rounding::Truncate) return {-(1.0 - 1.0 / m) / 2.0, (1.0 - 1.0 / (m * m)) / 12.0, 1.0 - 1.0 / m};
  // Half an LSB added, then floor: the errors 0, -1/m, ..., -(h-1)/m and
  // 1/m, ..., h/m (h = m/2), whose mean is 1/(2m).
  const double h = m / 2.0, mean = 1.0 / (2.0 * m);
  const double square = ((1.0 - 1.0 / h) * (2.0 - 1.0 / h) / 3.0 + 1.0 / h) / 8.0;
  return {mean, square - mean * mean, 0.5};
}

}  // namespace coefgen
