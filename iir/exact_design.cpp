#include "iir/exact_design.hpp"

#include <cmath>
#include <numbers>
#include <utility>

#include "dsp/quadratic.hpp"

namespace iir {

namespace {

using cplx = std::complex<double>;

// The analogue side works in the prewarped frequency Omega = tan(omega/2)
// (omega the digital angle), where the bilinear transform is
// s = (z - 1)/(z + 1) and Omega = tan(pi w/FS) for an edge w in rad/s.
double prewarped(double w, double fs) { return std::tan(std::numbers::pi * w / fs); }

// One analogue section: a real pole (first order) or two poles whose sum
// and product are real.
struct AnalogueSection {
  bool first_order = false;
  cplx p1, p2;  // p2 unused when first_order
};

AnalogueSection pair_of(cplx p) { return {false, p, std::conj(p)}; }
AnalogueSection real_pole(double p) { return {true, p, 0.0}; }

double pole_sum(const AnalogueSection& s) { return (s.p1 + s.p2).real(); }
double pole_product(const AnalogueSection& s) { return (s.p1 * s.p2).real(); }

// Digital denominator 1 + a1 z^-1 + a2 z^-2 of an analogue section. For
// poles with sum S and product P: (z - 1)^2 - S (z^2 - 1) + P (z + 1)^2,
// divided by its leading coefficient 1 - S + P. The real pole q of a
// first-order section maps to z = (1 + q)/(1 - q).
std::array<double, 3> denominator(const AnalogueSection& s) {
  if (s.first_order) {
    const double q = s.p1.real();
    return {1.0, -(1.0 + q) / (1.0 - q), 0.0};
  }
  const double sum = pole_sum(s), product = pole_product(s);
  const double lead = 1.0 - sum + product;
  return {1.0, -2.0 * (1.0 - product) / lead, (1.0 + sum + product) / lead};
}

// The monic numerator of a section of the type: the zeros at z = -1 (the
// analogue zeros at infinity), at z = 1 (those at s = 0), or the notch pair
// e^(+-j omega0) of a bandstop with w0sq = Omega0^2.
std::array<double, 3> numerator(FilterType type, bool first_order, double w0sq) {
  switch (type) {
    case FilterType::kLowpass:
      return first_order ? std::array<double, 3>{1.0, 1.0, 0.0} : std::array<double, 3>{1.0, 2.0, 1.0};
    case FilterType::kHighpass:
      return first_order ? std::array<double, 3>{1.0, -1.0, 0.0} : std::array<double, 3>{1.0, -2.0, 1.0};
    case FilterType::kBandpass: return {1.0, 0.0, -1.0};
    case FilterType::kBandstop: return {1.0, -2.0 * (1.0 - w0sq) / (1.0 + w0sq), 1.0};
  }
  unknown_filter_type(type);
}

// The response of the monic digital section at the image of the
// prototype's zero frequency (z = 1 for lowpass and bandstop, z = -1 for
// highpass, the band centre for bandpass), written in the analogue poles
// so that no difference of nearly equal coefficients enters the gain.
cplx reference_response(FilterType type, const AnalogueSection& s, double w0sq) {
  if (s.first_order) {
    const double q = s.p1.real();
    return type == FilterType::kLowpass ? -(1.0 - q) / q : 1.0 - q;
  }
  const double sum = pole_sum(s), product = pole_product(s);
  const double lead = 1.0 - sum + product;
  switch (type) {
    case FilterType::kLowpass: return lead / product;
    case FilterType::kHighpass: return lead;
    case FilterType::kBandpass: {
      const double omega0 = std::sqrt(w0sq);
      return cplx(0.0, omega0) * lead / cplx(product - w0sq, -omega0 * sum);
    }
    case FilterType::kBandstop: return w0sq * lead / ((1.0 + w0sq) * product);
  }
  unknown_filter_type(type);
}

// The analogue sections of the design, in the order of the report's rows:
// the prototype rows one by one, a band row giving two sections for a pole
// pair and one for the real pole.
std::vector<AnalogueSection> analogue_sections(FilterType type, const Request& r, const ExactPrototype& proto,
                                               double& w0sq) {
  std::vector<AnalogueSection> out;
  w0sq = 0.0;
  if (!is_band_type(type)) {
    const double omega_p = prewarped(r.wp, r.fs);
    for (const cplx p : proto.row_poles) {
      // Lowpass s -> s OMEGAC/Omega_p, highpass s -> OMEGAC Omega_p/s.
      const cplx q = type == FilterType::kLowpass ? p * (omega_p / proto.omegac) : proto.omegac * omega_p / p;
      out.push_back(p.imag() == 0.0 ? real_pole(q.real()) : pair_of(q));
    }
    return out;
  }
  const double tp1 = prewarped(r.wp1, r.fs), tp2 = prewarped(r.wp2, r.fs);
  w0sq = tp1 * tp2;
  const double bw = tp2 - tp1;
  for (const cplx p : proto.row_poles) {
    // Bandpass s -> OMEGAC (s^2 + W0^2)/(B s) and bandstop
    // s -> OMEGAC B s/(s^2 + W0^2) turn the pole p into the roots of
    // s^2 - 2 t s + W0^2, one quadratic per pole.
    const cplx t =
        type == FilterType::kBandpass ? p * (bw / proto.omegac) / 2.0 : (bw * proto.omegac) / (2.0 * p);
    const auto [s1, s2] = dsp::centred_quadratic_roots(t, w0sq);
    if (p.imag() == 0.0) {
      // A real pole gives one section of two real or conjugate poles.
      out.push_back({false, s1, s2});
    } else {
      out.push_back(pair_of(s1));
      out.push_back(pair_of(s2));
    }
  }
  return out;
}

double distance(const std::array<double, 3>& a, const Section& reported) {
  // The report's section in powers of z: its denominator over z^2 is
  // B2 + B1 z^-1 + B0 z^-2.
  const double lead = reported.b2;
  return std::abs(a[1] - reported.b1 / lead) + std::abs(a[2] - reported.b0 / lead);
}

// The two sections of a band pole pair in the order of the report's two,
// whichever factor the zero finder there returned first.
void follow_report_order(FilterType type, int32_t n, const AnalogueFilter& reported,
                         std::vector<AnalogueSection>& sections) {
  if (!is_band_type(type) || reported.nsec != static_cast<int32_t>(sections.size())) return;
  for (std::size_t i = n % 2 == 1 ? 1 : 0; i + 1 < sections.size(); i += 2) {
    const auto d0 = denominator(sections[i]), d1 = denominator(sections[i + 1]);
    const Section& r0 = reported.sections[i];
    const Section& r1 = reported.sections[i + 1];
    if (distance(d0, r1) + distance(d1, r0) < distance(d0, r0) + distance(d1, r1))
      std::swap(sections[i], sections[i + 1]);
  }
}

cplx digital(cplx s) { return (1.0 + s) / (1.0 - s); }

// A product kept as a mantissa and a power of two, so that a long cascade
// of small or large factors neither underflows nor overflows.
struct ScaledProduct {
  cplx mantissa = 1.0;
  int exponent = 0;
  void times(cplx x) {
    mantissa *= x;
    int e = 0;
    std::frexp(std::max(std::abs(mantissa.real()), std::abs(mantissa.imag())), &e);
    mantissa = {std::ldexp(mantissa.real(), -e), std::ldexp(mantissa.imag(), -e)};
    exponent += e;
  }
};

}  // namespace

ExactDesign exact_design(FilterType type, const Request& request, int32_t n, const ExactPrototype& prototype,
                         const AnalogueFilter& reported) {
  double w0sq = 0.0;
  std::vector<AnalogueSection> sections = analogue_sections(type, request, prototype, w0sq);
  follow_report_order(type, n, reported, sections);

  ExactDesign out;
  // 1/gain: the product of the monic sections' responses at the image of
  // the prototype's zero frequency, where the prototype has dc_gain.
  ScaledProduct response;
  for (const AnalogueSection& s : sections) {
    Biquad q;
    q.a = denominator(s);
    q.b = numerator(type, s.first_order, w0sq);
    out.sections.push_back(q);
    response.times(reference_response(type, s, w0sq));
    out.poles.push_back(digital(s.p1));
    if (!s.first_order) out.poles.push_back(digital(s.p2));
  }

  const cplx notch = digital(cplx(0.0, std::sqrt(w0sq)));
  for (int32_t i = 0; i < n; ++i) {
    switch (type) {
      case FilterType::kLowpass: out.zeros.push_back(-1.0); break;
      case FilterType::kHighpass: out.zeros.push_back(1.0); break;
      case FilterType::kBandpass: out.zeros.insert(out.zeros.end(), {1.0, -1.0}); break;
      case FilterType::kBandstop: out.zeros.insert(out.zeros.end(), {notch, std::conj(notch)}); break;
      default: unknown_filter_type(type);
    }
  }

  // The response at the reference point is real and positive, as the
  // prototype's; its imaginary part is rounding only.
  const double scale = prototype.dc_gain / response.mantissa.real();
  const int exponent = -response.exponent;
  out.gain = std::ldexp(scale, exponent);
  if (std::isnormal(out.gain)) {
    for (double& b : out.sections.front().b) b *= out.gain;
  } else {
    // A gain beyond the double range is spread evenly over the sections.
    const int count = static_cast<int>(out.sections.size());
    const int share = exponent / count;
    for (auto& q : out.sections)
      for (double& b : q.b) b = std::ldexp(b, share);
    for (double& b : out.sections.front().b) b = std::ldexp(b * scale, exponent - share * count);
  }
  return out;
}

}  // namespace iir
