// Textbook digital filters built from their analogue prototypes by the
// bilinear transform, with the closed forms of their magnitudes, and
// their files in the viewer's formats.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace graph::testing {

using Section6 = std::array<double, 6>;  // b0 b1 b2 a0 a1 a2

// The bilinear transform here is s = (1 - z^-1)/(1 + z^-1): the analogue
// frequency tan(pi f) maps to the normalised frequency f.
inline double prewarped(double f) { return std::tan(std::numbers::pi * f); }

// The section of the analogue poles p, conj(p) (in s) and the digital
// zeros zero, conj(zero) (in z), its numerator scaled to a gain of 1 at
// z = 1 (0 Hz), as the designers fold the gain in.
inline Section6 bilinear_section(std::complex<double> p, std::complex<double> zero) {
  const std::complex<double> z = (1.0 + p) / (1.0 - p);
  const double b1 = -2.0 * zero.real();
  const double b2 = std::norm(zero);
  const double a1 = -2.0 * z.real();
  const double a2 = std::norm(z);
  const double g = (1.0 + a1 + a2) / (1.0 + b1 + b2);
  return {g, g * b1, g * b2, 1.0, a1, a2};
}

// Butterworth prototype poles of even order n on the unit circle, upper
// half plane: exp(j (pi/2 + pi (2k+1)/(2n))), k = 0..n/2-1.
inline std::vector<std::complex<double>> butterworth_poles(int n) {
  std::vector<std::complex<double>> p;
  for (int k = 0; k < n / 2; ++k) {
    p.push_back(std::polar(1.0, std::numbers::pi / 2 + std::numbers::pi * (2 * k + 1) / (2.0 * n)));
  }
  return p;
}

// Butterworth lowpass of even order n, cutoff fc (normalised); its zeros
// all lie at z = -1.
inline std::vector<Section6> butterworth_lowpass(int n, double fc) {
  std::vector<Section6> sections;
  for (const auto& p : butterworth_poles(n)) sections.push_back(bilinear_section(prewarped(fc) * p, -1.0));
  return sections;
}
inline double butterworth_lowpass_db(int n, double fc, double f) {
  return -10.0 * std::log10(1.0 + std::pow(prewarped(f) / prewarped(fc), 2 * n));
}

// Butterworth bandstop from a prototype of even order n, stopband edges
// f1 < f2 (normalised, -3 dB): s' = B s / (s^2 + W0^2) with B = W2 - W1,
// W0^2 = W1 W2. Each prototype pole p gives the two roots of
// p s^2 - B s + p W0^2 = 0; the zeros lie at +-j W0.
inline std::vector<Section6> butterworth_bandstop(int n, double f1, double f2) {
  const double w1 = prewarped(f1);
  const double w2 = prewarped(f2);
  const double b = w2 - w1;
  const double w0 = std::sqrt(w1 * w2);
  const std::complex<double> zero = (1.0 + std::complex<double>(0, w0)) / (1.0 - std::complex<double>(0, w0));
  std::vector<Section6> sections;
  for (const auto& p : butterworth_poles(n)) {
    const std::complex<double> root = std::sqrt(b * b - 4.0 * p * p * w0 * w0);
    sections.push_back(bilinear_section((b + root) / (2.0 * p), zero));
    sections.push_back(bilinear_section((b - root) / (2.0 * p), zero));
  }
  return sections;
}
inline double butterworth_bandstop_db(int n, double f1, double f2, double f) {
  const double w1 = prewarped(f1);
  const double w2 = prewarped(f2);
  const double w = prewarped(f);
  const double x = (w2 - w1) * w / (w1 * w2 - w * w);
  return -10.0 * std::log10(1.0 + std::pow(x, 2 * n));
}

// Hamming-windowed ideal lowpass of 2m+1 coefficients, cutoff fc, each
// rounded to 7 significant digits as a coefficient file holds them.
inline std::vector<double> hamming_lowpass(int m, double fc) {
  std::vector<double> h;
  for (int k = -m; k <= m; ++k) {
    const double ideal = k == 0 ? 2 * fc : std::sin(2 * std::numbers::pi * fc * k) / (std::numbers::pi * k);
    const double w = 0.54 + 0.46 * std::cos(std::numbers::pi * k / m);
    char text[32];
    std::snprintf(text, sizeof text, "%.6E", ideal * w);
    h.push_back(std::strtod(text, nullptr));
  }
  return h;
}
// |H(f)| of a symmetric filter from its amplitude, h(m) + 2 sum h(m-k) cos(2 pi f k).
inline double symmetric_magnitude(const std::vector<double>& h, double f) {
  const std::size_t m = h.size() / 2;
  double a = h[m];
  for (std::size_t k = 1; k <= m; ++k)
    a += 2 * h[m - k] * std::cos(2 * std::numbers::pi * f * static_cast<double>(k));
  return std::fabs(a);
}

inline std::string sos_text(const std::string& header, const std::vector<Section6>& sections) {
  std::string text = header;
  for (const Section6& s : sections) {
    for (std::size_t i = 0; i < 6; ++i) {
      char field[40];
      std::snprintf(field, sizeof field, "%s%.17g", i == 0 ? "" : " ", s[i]);
      text += field;
    }
    text += '\n';
  }
  return text;
}

// One list-directed record per coefficient: "   1.234568E-002" and CR LF.
inline std::string dat_text(const std::vector<double>& h) {
  std::string text;
  for (double v : h) {
    char mantissa[32];
    std::snprintf(mantissa, sizeof mantissa, "%.6E", v);
    std::string s = mantissa;
    const std::size_t e = s.find('E');
    const int exponent = std::atoi(s.c_str() + e + 1);
    char record[48];
    std::snprintf(record, sizeof record, "  %s%c%03d\r\n", s.substr(0, e + 1).c_str(),
                  exponent < 0 ? '-' : '+', std::abs(exponent));
    text += std::string(v < 0 ? "" : " ") + record;
  }
  return text;
}

}  // namespace graph::testing
