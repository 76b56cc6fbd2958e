#include "coefgen/fir_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>
#include <numbers>

#include "coefgen/fir_spectrum.hpp"

namespace coefgen {
namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kFloorDb = 400.0;  // the attenuation of an exact zero
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The level proved above the worst point found: 1e-6 dB, well below the
// reports' last digit.
constexpr double kLevelSlack = 1.000000115;
// The Taylor remainder sought, relative to sum |h_n|, and the orders allowed.
constexpr double kRemainder = 1e-14;
constexpr int kLargestOrder = 40;
constexpr int kHalvings = 24;       // of a cell not yet proved
constexpr int kRaisesPerCell = 16;  // of the level, by points found above it

// The grid: a power of two of at least 2N points (K h <= pi / 4).
std::size_t grid_size(std::size_t taps) {
  std::size_t m = 64;
  while (m < 2 * taps) m *= 2;
  return m;
}

// The expansion of a filter's response about every grid point, with the
// bound R on |G - T| over each cell: the Taylor remainder by Bernstein's
// inequality plus the FFTs' rounding (a few units of sum |h_n| e^(K h)
// per stage).
struct Expansion {
  TaylorGrid grid;
  double h = 0.0;          // half a cell, radians
  double remainder = 0.0;  // R
  double rounding = 0.0;   // of each grid value alone
};

Expansion expand(const std::vector<double>& taps, const FirTransform& transform, int fixed_order = 0) {
  const std::size_t m = transform.size();
  double l1 = 0.0;
  for (const double t : taps) l1 += std::fabs(t);
  const double h = kPi / static_cast<double>(m);
  const double x = (static_cast<double>(taps.size()) - 1.0) / 2.0 * h;
  // x^(p+1) / (p+1)!, the remainder of order p relative to sum |h_n|.
  int order = 1;
  double term = x * x / 2.0;
  while (fixed_order == 0 && term > kRemainder && order < kLargestOrder) {
    ++order;
    term *= x / static_cast<double>(order + 1);
  }
  if (fixed_order > 0) {
    order = fixed_order;
    term = 1.0;
    for (int i = 1; i <= order + 1; ++i) term *= x / static_cast<double>(i);
  }
  Expansion e;
  e.grid = fir_taylor_grid(taps, transform, order);
  e.h = h;
  e.rounding = l1 * std::exp(x) * 0x1p-52 * (8.0 * std::log2(static_cast<double>(m)) + 8.0);
  e.remainder = l1 * term + e.rounding;
  return e;
}

// A band in radians, with the amplitude wanted along it (1 in a stopband,
// where the badness is |H| itself).
struct Frame {
  double lo = 0.0, hi = 0.0;
  bool stop = false;
  double amp_lo = 1.0, amp_hi = 1.0;
  double amplitude(double omega) const {
    return hi > lo ? amp_lo + (amp_hi - amp_lo) * (omega - lo) / (hi - lo) : amp_lo;
  }
  double slope() const { return hi > lo ? (amp_hi - amp_lo) / (hi - lo) : 0.0; }
  // Larger is worse: |H| in a stopband, (A + |g - A|) / A in a passband.
  double badness(double omega, double g) const {
    if (stop) return g;
    const double a = amplitude(omega);
    return a > 0.0 ? (a + std::fabs(g - a)) / a : 1.0 + std::fabs(g);
  }
};

Frame frame_of(const dsp::FirBand& band, double fs) {
  Frame f;
  f.lo = 2.0 * kPi * band.lo / fs;
  f.hi = 2.0 * kPi * band.hi / fs;
  f.stop = band.amp_lo == 0.0 && band.amp_hi == 0.0;
  if (!f.stop) f.amp_lo = band.amp_lo, f.amp_hi = band.amp_hi;
  return f;
}

// |z|, by hypot only where the squares overflow.
double modulus(Complex z) {
  const double squares = z.real() * z.real() + z.imag() * z.imag();
  return std::isfinite(squares) ? std::sqrt(squares) : std::abs(z);
}

Complex horner(const Complex* b, int order, double tau) {
  double re = 0.0, im = 0.0;
  for (int j = order; j >= 0; --j) {
    re = re * tau + b[j].real();
    im = im * tau + b[j].imag();
  }
  return {re, im};
}

// A real polynomial in tau of degree up to twice the largest order, kept
// on the stack: coefficients c[0 .. size - 1].
struct Polynomial {
  std::array<double, 2 * kLargestOrder + 1> c{};
  std::size_t size = 0;
};

// The value and the first two derivatives of a real polynomial at t.
struct Derivatives {
  double v = 0.0, d1 = 0.0, d2 = 0.0;
};

Derivatives derivatives(const Polynomial& f, double t) {
  Derivatives r;
  double half_d2 = 0.0;
  for (std::size_t i = f.size; i-- > 0;) {
    half_d2 = half_d2 * t + r.d1;
    r.d1 = r.d1 * t + r.v;
    r.v = r.v * t + f.c[i];
  }
  r.d2 = 2.0 * half_d2;
  return r;
}

double value_at(const Polynomial& f, double t) {
  double v = 0.0;
  for (std::size_t i = f.size; i-- > 0;) v = v * t + f.c[i];
  return v;
}

// f re-centred at t: the coefficients of (tau - t)^i (repeated synthetic
// division).
Polynomial shifted(Polynomial f, double t) {
  const std::size_t d = f.size - 1;
  for (std::size_t i = 0; i < d; ++i) {
    for (std::size_t k = d; k-- > i;) f.c[k] += t * f.c[k + 1];
  }
  return f;
}

struct Largest {
  double value = 0.0, at = 0.0;  // attained
  double bound = 0.0;            // proven over [l, r]
};

// The largest value of a real polynomial on [l, r]: the best of the ends
// and the middle taken up by Newton's iteration on f' = 0, then f about
// that point t, f(t + D) = c0 + c1 D + c2 D^2 + ..., bounded on each side
// up to its extent E by the quadratic c0 + c1 D + (c2 + sum_(i>=3) |c_i|
// E^(i-2)) D^2 (D taken positive on either side, c1 signed with it).
Largest largest_on(const Polynomial& f, double l, double r) {
  double t = l, v = value_at(f, l);
  for (const double c : {(l + r) / 2.0, r}) {
    const double fc = value_at(f, c);
    if (fc > v) t = c, v = fc;
  }
  // A step below 1e-7 leaves a slope whose rise, c1^2 / (4 |c2|), is far
  // below any level proved.
  Derivatives d = derivatives(f, t);
  for (int it = 0; it < 8 && d.d2 < 0.0; ++it) {
    const double next = std::clamp(t - d.d1 / d.d2, l, r);
    const Derivatives dn = derivatives(f, next);
    if (!(dn.v > d.v)) break;
    const bool settled = std::fabs(next - t) <= 1e-7;
    t = next, d = dn;
    if (settled) break;
  }
  const Polynomial shift = shifted(f, t);
  const auto& c = shift.c;
  Largest out{c[0], t, c[0]};
  for (const double side : {1.0, -1.0}) {
    const double extent = side > 0.0 ? r - t : t - l;
    if (!(extent > 0.0)) continue;
    double higher = 0.0;  // sum_(i>=3) |c_i| E^(i-3)
    for (std::size_t i = shift.size; i-- > 3;) higher = higher * extent + std::fabs(c[i]);
    // f(t + side D) - c0 <= c1 D + q D^2 on [0, E], q = c2 + sum_(i>=3) |c_i| E^(i-2):
    // a quadratic, largest at an end or at its vertex.
    const double c1 = side * c[1], q = c[2] + higher * extent;
    double rise = std::max(0.0, (c1 + q * extent) * extent);
    if (q < 0.0 && c1 > 0.0 && -c1 / (2.0 * q) < extent) rise = -c1 * c1 / (4.0 * q);
    out.bound = std::max(out.bound, c[0] + rise);
  }
  return out;
}

enum class Proof { Proved, Found, Unknown };

struct ProofOutcome {
  Proof proof = Proof::Proved;
  double at = 0.0;  // a point where f > 0 (Found)
};

// Is f <= 0 on [l, r]? Proved, a point where it is not, or neither after
// kHalvings halvings.
ProofOutcome nonpositive(const Polynomial& f, double l, double r, int depth = 0) {
  const Largest e = largest_on(f, l, r);
  if (e.value > 0.0) return {Proof::Found, e.at};
  if (e.bound <= 0.0) return {Proof::Proved, 0.0};
  if (depth >= kHalvings) return {Proof::Unknown, 0.0};
  const double mid = (l + r) / 2.0;
  const ProofOutcome left = nonpositive(f, l, mid, depth + 1);
  if (left.proof != Proof::Proved) return left;
  return nonpositive(f, mid, r, depth + 1);
}

// One cell of a band: grid point k, tau in [tl, tr].
struct Cell {
  std::size_t k = 0;
  double tl = -1.0, tr = 1.0;
  double crude = 0.0;  // a bound of the badness over the cell
  double amin = 1.0, amax = 1.0;
};

struct BandOutcome {
  double worst = 0.0, worst_at = 0.0;  // badness, radians
  double bound = 0.0;                  // proven badness bound
};

// What a band is measured for.
struct Purpose {
  // A point beyond this ends the search (a verdict alone is asked).
  double give_up_above = kInfinity;
  // The level proved lies this share of the way from the worst found up
  // to `allowed` (when that lies above it): 0 for the figures, 1 for a
  // verdict; the room lets most cells go on their crude bounds.
  double allowed = kInfinity;
  double share = 0.0;
};

// The band's worst badness and its proven bound.
BandOutcome measure_band(const Expansion& e, const Frame& band, const Purpose& purpose) {
  const double give_up_above = purpose.give_up_above;
  const TaylorGrid& g = e.grid;
  const int p = g.order;
  const double h = e.h, R = e.remainder;
  const std::size_t last = g.m / 2;
  const auto omega_of = [&](std::size_t k) { return 2.0 * h * static_cast<double>(k); };
  const std::size_t k_lo = std::min(last, static_cast<std::size_t>(std::floor(band.lo / (2.0 * h) + 0.5)));
  const std::size_t k_hi = std::min(last, static_cast<std::size_t>(std::floor(band.hi / (2.0 * h) + 0.5)));

  BandOutcome out;
  out.worst = -kInfinity;
  const auto sample = [&](std::size_t k, double tau) {
    const double omega = omega_of(k) + h * tau;
    const double b = band.badness(omega, modulus(horner(g.row(k), p, tau)));
    if (b > out.worst) out.worst = b, out.worst_at = omega;
    return b;
  };
  std::vector<Cell> cells;
  cells.reserve(k_hi - k_lo + 1);
  for (std::size_t k = k_lo; k <= k_hi; ++k) {
    Cell c;
    c.k = k;
    c.tl = std::max(-1.0, (band.lo - omega_of(k)) / h);
    c.tr = std::min(1.0, (band.hi - omega_of(k)) / h);
    if (c.tl > c.tr) continue;
    const Complex* b = g.row(k);
    const double w = std::max(std::fabs(c.tl), std::fabs(c.tr));
    double spread = 0.0;  // sum_(j>=1) |b_j| w^j
    for (int j = p; j >= 1; --j) spread = (spread + modulus(b[j])) * w;
    const double upper = modulus(b[0]) + spread + R;
    const double lower = std::max(0.0, modulus(b[0]) - spread - R);
    sample(k, std::clamp(0.0, c.tl, c.tr));
    if (k == k_lo) sample(k, c.tl);
    if (k == k_hi) sample(k, c.tr);
    if (band.stop) {
      c.crude = upper;
    } else {
      const double a1 = band.amplitude(omega_of(k) + h * c.tl), a2 = band.amplitude(omega_of(k) + h * c.tr);
      c.amin = std::min(a1, a2), c.amax = std::max(a1, a2);
      c.crude = c.amin > 0.0 ? std::max(upper / c.amin, 2.0 - lower / c.amax) : kInfinity;
    }
    cells.push_back(c);
  }
  if (cells.empty()) {  // no point of the band within 0 to pi: nothing to measure
    out.worst = out.bound = band.stop ? 0.0 : 1.0;
    return out;
  }
  if (out.worst > give_up_above) {
    out.bound = kInfinity;
    return out;
  }
  double level = out.worst * kLevelSlack;
  if (purpose.share > 0.0 && purpose.allowed < kInfinity && purpose.allowed > level)
    level += purpose.share * (purpose.allowed - level);
  // The cells the level does not already cover, the highest first.
  cells.erase(std::partition(cells.begin(), cells.end(), [&](const Cell& c) { return c.crude > level; }),
              cells.end());
  std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.crude > b.crude; });

  double unproved = 0.0;  // the largest crude bound of a cell left unproved
  Polynomial power;
  power.size = static_cast<std::size_t>(std::max(2 * p + 1, 3));
  const double slope_per_tau = band.stop ? 0.0 : band.slope() * h;
  for (const Cell& c : cells) {
    if (c.crude <= level) break;  // and so every cell after it
    if (!band.stop && !(c.amin > 0.0)) {
      // The desired amplitude reaches 0 in the cell: (A + D) / A tends to a
      // limit there at best. Sampled across the cell and at points closing
      // in on the zero (to 1e-6 of the cell, where the grid's rounding is
      // still far below the response).
      for (int i = 0; i <= 16; ++i) sample(c.k, c.tl + (c.tr - c.tl) * i / 16.0);
      const double a0 = band.amplitude(omega_of(c.k));
      const double zero = slope_per_tau != 0.0 ? std::clamp(-a0 / slope_per_tau, c.tl, c.tr) : c.tl;
      for (double step = 0.5; step > 1e-6; step /= 2.0) {
        for (const double near : {zero - step * (c.tr - c.tl), zero + step * (c.tr - c.tl)}) {
          if (near >= c.tl && near <= c.tr) sample(c.k, near);
        }
      }
      unproved = std::max(unproved, out.worst);  // sampled only
      continue;
    }
    // |T|^2 = sum_m tau^m sum_(j+l=m) Re(b_j conj(b_l)).
    const Complex* b = g.row(c.k);
    std::fill(power.c.begin(), power.c.end(), 0.0);
    for (int j = 0; j <= p; ++j) {
      power.c[static_cast<std::size_t>(2 * j)] += b[j].real() * b[j].real() + b[j].imag() * b[j].imag();
      for (int l = j + 1; l <= p; ++l) {
        power.c[static_cast<std::size_t>(j + l)] +=
            2.0 * (b[j].real() * b[l].real() + b[j].imag() * b[l].imag());
      }
    }
    const double a0 = band.stop ? 1.0 : band.amplitude(omega_of(c.k));
    bool proved = false;
    for (int raise = 0; raise < kRaisesPerCell && !proved; ++raise) {
      if (level * c.amin - R <= 0.0) break;
      // |H| <= level A: |T|^2 - (level A - R)^2 <= 0, A = a0 + a1 tau.
      Polynomial f = power;
      const double q0 = level * a0 - R, q1 = level * slope_per_tau;
      f.c[0] -= q0 * q0;
      f.c[1] -= 2.0 * q0 * q1;
      f.c[2] -= q1 * q1;
      ProofOutcome o = nonpositive(f, c.tl, c.tr);
      if (o.proof == Proof::Proved && !band.stop && 2.0 - level > 0.0) {
        // |H| >= (2 - level) A: ((2 - level) A + R)^2 - |T|^2 <= 0.
        const double s0 = (2.0 - level) * a0 + R, s1 = (2.0 - level) * slope_per_tau;
        for (std::size_t i = 0; i < f.size; ++i) f.c[i] = -power.c[i];
        f.c[0] += s0 * s0;
        f.c[1] += 2.0 * s0 * s1;
        f.c[2] += s1 * s1;
        o = nonpositive(f, c.tl, c.tr);
      }
      if (o.proof == Proof::Unknown) break;
      if (o.proof == Proof::Proved) {
        proved = true;
        break;
      }
      sample(c.k, o.at);
      if (out.worst > give_up_above) {
        out.bound = kInfinity;
        return out;
      }
      level = std::max(level, out.worst) * kLevelSlack;
    }
    if (!proved) unproved = std::max(unproved, c.crude);
  }
  out.bound = std::max(level, unproved);
  return out;
}

// A badness as the band's figure in dB: an attenuation or a ripple.
double badness_db(double badness, bool stop) {
  if (stop) return badness > 0.0 ? std::clamp(-20.0 * std::log10(badness), -kFloorDb, kFloorDb) : kFloorDb;
  return std::min(20.0 * std::log10(badness), kFloorDb);
}

// The badness a band may reach: its target with the tolerance.
double allowed_badness(const dsp::FirBand& band, bool stop) {
  if (band.target == dsp::FirBand::Target::None) return kInfinity;
  return stop ? std::pow(10.0, -(band.target_db - kFirToleranceDb) / 20.0)
              : std::pow(10.0, (band.target_db + kFirToleranceDb) / 20.0);
}

bool has_target(const dsp::FirBand& band) { return band.target != dsp::FirBand::Target::None; }

FirCheck check_with(const Expansion& e, const dsp::FirSpec& spec, bool verdict_only) {
  FirCheck check;
  for (const dsp::FirBand& band : spec.bands) {
    if (verdict_only && !has_target(band)) continue;
    const Frame frame = frame_of(band, spec.fs);
    const double allowed = allowed_badness(band, frame.stop);
    const BandOutcome o = measure_band(e, frame, verdict_only ? Purpose{allowed, allowed, 1.0} : Purpose{});
    FirBandResult r;
    r.band = band;
    r.stopband = frame.stop;
    r.at = o.worst_at / (2.0 * kPi) * spec.fs;
    r.worst_db = badness_db(o.worst, frame.stop);
    r.bound_db = badness_db(o.bound, frame.stop);
    r.meets = o.bound <= allowed;
    check.meets = check.meets && r.meets;
    check.bands.push_back(r);
    if (verdict_only && !check.meets) break;
  }
  return check;
}

}  // namespace

FirCheck check_fir_bands(const std::vector<double>& taps, const dsp::FirSpec& spec) {
  const Expansion e = expand(taps, FirTransform(grid_size(taps.size())));
  return check_with(e, spec, false);
}

struct FirVerdicts::Reference {
  dsp::FirSpec spec;  // the bands with a target
  std::vector<double> taps;
  FirTransform transform{64};
  Expansion slopes;             // of the unquantized taps: order 1
  std::vector<double> bounds;   // each band's proven badness, unquantized
  std::vector<double> allowed;  // and what it may reach
  std::vector<Frame> frames;
};

FirVerdicts::FirVerdicts(const std::vector<double>& taps, const dsp::FirSpec& spec)
    : reference_(std::make_unique<Reference>()) {
  Reference& r = *reference_;
  r.spec.fs = spec.fs;
  for (const dsp::FirBand& b : spec.bands) {
    if (has_target(b)) r.spec.bands.push_back(b);
  }
  if (r.spec.bands.empty()) return;
  r.taps = taps;
  r.transform = FirTransform(grid_size(taps.size()));
  r.slopes = expand(taps, r.transform, 1);
  const Expansion full = expand(taps, r.transform);
  // Bounds for the room the quantization leaves: a twentieth of the room
  // the unquantized filter has is given up for a quicker proof.
  for (const dsp::FirBand& b : r.spec.bands) {
    const Frame f = frame_of(b, spec.fs);
    r.frames.push_back(f);
    r.allowed.push_back(allowed_badness(b, f.stop));
    r.bounds.push_back(measure_band(full, f, Purpose{kInfinity, r.allowed.back(), 0.05}).bound);
  }
}

FirVerdicts::~FirVerdicts() = default;

bool FirVerdicts::meets(const std::vector<double>& quantized) const {
  const Reference& r = *reference_;
  if (r.spec.bands.empty()) return true;
  if (quantized.size() != r.taps.size()) return check_fir_bands(quantized, r.spec).meets;
  const Expansion q = expand(quantized, r.transform, 1);
  const double h = q.h;
  const std::size_t last = r.transform.size() / 2;
  // A grid point beyond what a band allows, by more than the rounding of
  // the grid's values, fails the filter: it is a point of the response.
  for (std::size_t i = 0; i < r.frames.size(); ++i) {
    const Frame& f = r.frames[i];
    const std::size_t first = static_cast<std::size_t>(std::ceil(f.lo / (2.0 * h)));
    for (std::size_t k = first; k <= last && 2.0 * h * static_cast<double>(k) <= f.hi; ++k) {
      const double omega = 2.0 * h * static_cast<double>(k), g = modulus(q.grid.row(k)[0]);
      const double low =
          std::min(f.badness(omega, std::max(0.0, g - q.rounding)), f.badness(omega, g + q.rounding));
      if (low > r.allowed[i]) return false;
    }
  }
  // sup|E| from E = Q - H on the grid and its slope: on a cell
  // |E| <= |E_k| + |E'_k h| + (K h)^2 / 2 sup|E| (Bernstein), and K h <= pi / 4.
  double error_l1 = 0.0;
  for (std::size_t n = 0; n < quantized.size(); ++n) error_l1 += std::fabs(quantized[n] - r.taps[n]);
  const double x = (static_cast<double>(quantized.size()) - 1.0) / 2.0 * h;
  double largest = 0.0;
  for (std::size_t k = 0; k <= last; ++k) {
    const Complex* a = q.grid.row(k);
    const Complex* b = r.slopes.grid.row(k);
    largest = std::max(largest, modulus(a[0] - b[0]) + modulus(a[1] - b[1]));
  }
  const double error =
      std::min(error_l1, (largest + 2.0 * (q.rounding + r.slopes.rounding)) / (1.0 - x * x / 2.0));
  bool within = true;
  for (std::size_t i = 0; i < r.frames.size() && within; ++i) {
    const Frame& f = r.frames[i];
    const double amin = f.stop ? 1.0 : std::min(f.amp_lo, f.amp_hi);
    within = amin > 0.0 && r.bounds[i] + error / amin <= r.allowed[i];
  }
  if (within) return true;
  return check_with(expand(quantized, r.transform), r.spec, true).meets;
}

}  // namespace coefgen
