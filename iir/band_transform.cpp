#include "iir/band_transform.hpp"

#include <cmath>
#include <complex>

#include "zeros/cpoly.hpp"

namespace iir {

namespace {

float f(double x) { return static_cast<float>(x); }

// Near-conjugate tolerance of the fallback pairing, relative to the modulus.
constexpr double kPairTolerance = 1e-5;

std::complex<double> zero_at(const QuarticZeros& z, int k) { return {z.re[k], z.im[k]}; }

bool near_conjugates(const QuarticZeros& z, int a, int b) {
  const std::complex<double> za = zero_at(z, a);
  return std::abs(zero_at(z, b) - std::conj(za)) <= kPairTolerance * std::abs(za);
}

// Monic factor s^2 - 2 r s + |z|^2 of the conjugate pair of zero (r, i).
Section factor_from_zero(float r, float i) {
  Section s;
  s.b0 = f(static_cast<double>(r) * r + static_cast<double>(i) * i);
  s.b1 = -f(static_cast<double>(r) * 2.0);
  s.b2 = 1.0f;
  return s;
}

void lowpass_scaling(const DesignTargets& t, float wp, const Prototype& p, AnalogueFilter& out) {
  // SC = OMEGAC / Omega_p with Omega_p = (2/T) tan(WP T / 2).
  const float tangent = f(std::tan((static_cast<double>(t.t) * wp) / 2.0));
  const float sc = f(((static_cast<double>(p.omegac) * t.t) / 2.0) * (1.0 / tangent));
  out.nsec = p.m;
  for (int32_t i = 0; i < p.m; ++i) out.sections[i] = p.rows[i];
  if (p.n % 2 == 0) {
    const float r2 = f(1.0 / (static_cast<double>(sc) * sc));
    for (int32_t i = 0; i < p.m; ++i) {
      Section& s = out.sections[i];
      s.b0 = f(static_cast<double>(s.b0) * r2);
      s.b1 = f(static_cast<double>(s.b1) / sc);
    }
  } else {
    const float r = f(1.0 / sc);
    const float r2 = f(static_cast<double>(r) * r);
    out.sections[0].b0 = f(static_cast<double>(out.sections[0].b0) * r);
    for (int32_t i = 1; i < p.m; ++i) {
      Section& s = out.sections[i];
      s.b0 = f(static_cast<double>(s.b0) * r2);
      s.b1 = f(static_cast<double>(s.b1) * r);
    }
  }
}

void highpass_inversion(const DesignTargets& t, float wp, const Prototype& p, AnalogueFilter& out) {
  // SC = Omega_p * OMEGAC; s -> SC / s turns b0 + b1 s + s^2 into
  // (SC^2 + b1 SC s + b0 s^2) / s^2.
  const float tangent = f(std::tan((static_cast<double>(t.t) * wp) / 2.0));
  const float sc = f(((2.0 / t.t) * tangent) * p.omegac);
  out.nsec = p.m;
  for (int32_t i = 0; i < p.m; ++i) out.sections[i] = p.rows[i];
  const int32_t first_quadratic = p.n % 2 == 1 ? 1 : 0;
  if (p.n % 2 == 1) {
    // b0 + s becomes (SC + b0 s) / s.
    Section& s = out.sections[0];
    s.a1 = 1.0f;
    s.a0 = 0.0f;
    s.a2 = 0.0f;
    const float saved = s.b0;
    s.b0 = f(static_cast<double>(s.b1) * sc);
    s.b1 = saved;
    s.b2 = 0.0f;
  }
  for (int32_t i = first_quadratic; i < p.m; ++i) {
    Section& s = out.sections[i];
    const float saved = s.b0;
    s.b0 = f((static_cast<double>(s.b2) * sc) * sc);
    s.b2 = saved;
    s.b1 = f(static_cast<double>(s.b1) * sc);
    s.a2 = 1.0f;
    s.a0 = 0.0f;
    s.a1 = 0.0f;
  }
}

struct Quartic {
  std::array<float, 5> c{};  // c4 .. c0, highest power first
};

TransformStatus band_factoring(dsp::BandType type, const DesignTargets& t, const Prototype& p,
                               AnalogueFilter& out) {
  const bool bandpass = type == dsp::BandType::bandpass;
  const float w0 = f((static_cast<double>(f(std::sqrt(static_cast<double>(t.w0sq)))) * 2.0) / t.t);
  const float bwa =
      bandpass ? f((2.0 * t.bw) / (static_cast<double>(t.t) * p.omegac)) : f(((2.0 * t.bw) * p.omegac) / t.t);
  const float w0sqa = f(static_cast<double>(w0) * w0);
  if (!std::isnormal(w0sqa) || !std::isnormal(bwa)) return TransformStatus::OutOfRange;
  const double W = w0sqa, B = bwa;

  const bool odd = p.n % 2 == 1;
  const int32_t first_quadratic = odd ? 1 : 0;
  out.nsec = p.n;

  if (odd) {
    // The real pole b0 + s becomes one second-order section.
    const float b0 = p.rows[0].b0;
    Section& s = out.sections[0];
    if (bandpass) {  // (B s) / (s^2 + B b0 s + W0^2), B folded into the numerator s
      s.a1 = 1.0f;
      s.a0 = 0.0f;
      s.a2 = 0.0f;
      s.b2 = 1.0f;
      s.b1 = f(B * b0);
      s.b0 = w0sqa;
    } else {  // (s^2 + W0^2) / (b0 s^2 + B s + b0 W0^2), made monic
      s.a2 = 1.0f;
      s.a1 = 0.0f;
      s.a0 = w0sqa;
      s.b2 = b0;
      s.b1 = bwa;
      s.b0 = f(W * b0);
      const double g = s.b2;
      s.b2 = 1.0f;
      s.b1 = f(s.b1 / g);
      s.b0 = f(s.b0 / g);
    }
  }

  // Every quartic is formed before the first zero finder call.
  std::array<Quartic, kTableCapacity> quartics{};
  for (int32_t i = first_quadratic; i < p.m; ++i) {
    const double b0 = p.rows[i].b0, b1 = p.rows[i].b1;
    auto& c = quartics[i].c;
    c[0] = bandpass ? 1.0f : f(b0);
    c[1] = f(b1 * B);
    c[2] = bandpass ? f(W * 2.0 + (b0 * B) * B) : f(B * B + (b0 * 2.0) * W);
    c[3] = f((b1 * W) * B);
    c[4] = bandpass ? f(W * W) : f((b0 * W) * W);
    for (float v : c)
      if (!std::isfinite(v)) return TransformStatus::OutOfRange;
    if (!std::isnormal(c[0]) || !std::isnormal(c[4])) return TransformStatus::OutOfRange;
  }

  for (int32_t i = first_quadratic; i < p.m; ++i) {
    std::array<double, 5> opr{}, opi{};
    for (int k = 0; k < 5; ++k) opr[k] = quartics[i].c[k];
    std::array<double, 4> zr{}, zi{};
    const bool fail = zeros::cpoly(opr, opi, 4, zr, zi);
    if (fail) return TransformStatus::NoPairing;
    QuarticZeros z;
    for (int k = 0; k < 4; ++k) {
      z.re[k] = f(zr[k]);
      z.im[k] = f(zi[k]);
    }
    const int32_t second = second_factor_zero(z);
    if (second < 0) return TransformStatus::NoPairing;

    // Prototype row i (1-based i+1) gives sections 2i-1, 2i (even N) or
    // 2i-2, 2i-1 (odd N), 1-based; in 0-based terms 2i, 2i+1 or 2i-1, 2i.
    const int32_t first_index = odd ? 2 * i - 1 : 2 * i;
    Section& s1 = out.sections[first_index];
    Section& s2 = out.sections[first_index + 1];
    s1 = factor_from_zero(z.re[0], z.im[0]);
    s2 = factor_from_zero(z.re[second], z.im[second]);
    for (Section* s : {&s1, &s2}) {
      if (bandpass) {
        s->a0 = 0.0f;
        s->a1 = 1.0f;
        s->a2 = 0.0f;
      } else {
        s->a0 = w0sqa;
        s->a1 = 0.0f;
        s->a2 = 1.0f;
      }
    }
  }
  return TransformStatus::Ok;
}

}  // namespace

int32_t exact_pairing(const QuarticZeros& z) {
  const auto& r = z.re;
  const auto& i = z.im;
  int32_t ipair = 0;
  if (r[0] == r[1] && -i[1] == i[0] && r[2] == r[3] && -i[3] == i[2]) ipair = 1;
  if (r[0] == r[2] && -i[2] == i[0] && r[1] == r[3] && -i[3] == i[1]) ipair = 2;
  if (r[0] == r[3] && -i[3] == i[0] && r[1] == r[2] && -i[2] == i[1]) ipair = 3;
  return ipair;
}

int32_t second_factor_zero(const QuarticZeros& z) {
  switch (exact_pairing(z)) {
    case 1: return 2;
    case 2:
    case 3: return 1;
    default: break;
  }
  // Pair zero 1 with its nearest conjugate, then the remaining two with
  // each other; the second factor comes from the first of those two.
  int best = 1;
  double best_distance = INFINITY;
  for (int k = 1; k < 4; ++k) {
    const double distance = std::abs(zero_at(z, k) - std::conj(zero_at(z, 0)));
    if (distance < best_distance) {
      best_distance = distance;
      best = k;
    }
  }
  int rest[2], n = 0;
  for (int k = 1; k < 4; ++k)
    if (k != best) rest[n++] = k;
  if (!near_conjugates(z, 0, best) || !near_conjugates(z, best, 0)) return -1;
  if (!near_conjugates(z, rest[0], rest[1]) || !near_conjugates(z, rest[1], rest[0])) return -1;
  return rest[0];
}

TransformStatus transform_prototype(dsp::BandType type, const DesignTargets& targets, float wp,
                                    const Prototype& prototype, AnalogueFilter& out) {
  switch (type) {
    case dsp::BandType::lowpass: lowpass_scaling(targets, wp, prototype, out); return TransformStatus::Ok;
    case dsp::BandType::highpass: highpass_inversion(targets, wp, prototype, out); return TransformStatus::Ok;
    case dsp::BandType::bandpass:
    case dsp::BandType::bandstop: return band_factoring(type, targets, prototype, out);
  }
  dsp::unknown_band_type(type);
}

}  // namespace iir
