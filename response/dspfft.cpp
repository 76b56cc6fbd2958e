#include "response/dspfft.hpp"

#include <array>
#include <cmath>
#include <utility>

namespace response {
namespace {

// The two constants the driver computes once per call and hands to the
// radix-8 pass, both rounded to single precision.
struct FftConstants {
  float twopi;   // 8 atan(1)
  float rt2inv;  // 1 / sqrt(2)
};

// One radix-8 pass of span s (block length L = 8 s) over all N points.
// For each j the eight points j + r s of every block go through an
// eight-point transform with w = e^{+i 2 pi / 8}; outputs Z_q (q >= 1) are
// rotated by e^{+i 2 pi (j-1) q / L} and stored in bit-reversed order
// Z0 Z4 Z2 Z6 Z1 Z5 Z3 Z7. Each stored value is evaluated in double from
// the single-precision inputs and rounded once.
void r8pass(int32_t s, int32_t n, int32_t l, std::span<float> re, std::span<float> im,
            const FftConstants& k) {
  const float scale = static_cast<float>(static_cast<double>(k.twopi) / static_cast<double>(l));
  const double h = k.rt2inv;
  for (int32_t j = 1; j <= s; ++j) {
    // Rotation c_q + i s_q for q = 1..7: cos and sin once, the rest by the
    // angle-addition recurrences, each value rounded to single precision.
    std::array<float, 8> c{};
    std::array<float, 8> sn{};
    const float theta = static_cast<float>(static_cast<double>(j - 1) * scale);
    c[1] = static_cast<float>(std::cos(static_cast<double>(theta)));
    sn[1] = static_cast<float>(std::sin(static_cast<double>(theta)));
    auto square = [&](int32_t q, int32_t a) {  // angle 2a
      c[q] = static_cast<float>(double{c[a]} * c[a] - double{sn[a]} * sn[a]);
      sn[q] = static_cast<float>(double{c[a]} * sn[a] + double{c[a]} * sn[a]);
    };
    auto add = [&](int32_t q, int32_t a, int32_t b) {  // angle a + b, a < b
      c[q] = static_cast<float>(double{c[a]} * c[b] - double{sn[a]} * sn[b]);
      sn[q] = static_cast<float>(double{c[b]} * sn[a] + double{sn[b]} * c[a]);
    };
    square(2, 1);
    add(3, 1, 2);
    square(4, 2);
    add(5, 2, 3);
    square(6, 3);
    add(7, 3, 4);

    // Block starts k = j, j + L, ...; 0-based index of position k is k - 1.
    for (int32_t base = j - 1; base < n; base += l) {
      std::array<double, 8> xr{};
      std::array<double, 8> xi{};
      for (int32_t r = 0; r < 8; ++r) {
        xr[r] = re[base + r * s];
        xi[r] = im[base + r * s];
      }
      // Split into sums a_r = z_r + z_{r+4} (even outputs) and differences
      // b_r = z_r - z_{r+4} (odd outputs, pre-rotated by w^r).
      const double a0r = xr[0] + xr[4], a0i = xi[0] + xi[4];
      const double a1r = xr[1] + xr[5], a1i = xi[1] + xi[5];
      const double a2r = xr[2] + xr[6], a2i = xi[2] + xi[6];
      const double a3r = xr[3] + xr[7], a3i = xi[3] + xi[7];
      const double b0r = xr[0] - xr[4], b0i = xi[0] - xi[4];
      const double b1r = xr[1] - xr[5], b1i = xi[1] - xi[5];
      const double b2r = xr[2] - xr[6], b2i = xi[2] - xi[6];
      const double b3r = xr[3] - xr[7], b3i = xi[3] - xi[7];
      // t_r = b_r w^r: w = (1 + i)/sqrt2, w^2 = i, w^3 = (-1 + i)/sqrt2.
      const double t0r = b0r, t0i = b0i;
      const double t1r = h * (b1r - b1i), t1i = h * (b1r + b1i);
      const double t2r = -b2i, t2i = b2r;
      const double t3r = -h * (b3r + b3i), t3i = h * (b3r - b3i);

      // Z_q as four-point transforms (kernel i) of a and t.
      std::array<double, 8> zr{};
      std::array<double, 8> zi{};
      const double pr = a0r + a2r, pi = a0i + a2i, qr = a1r + a3r, qi = a1i + a3i;
      const double ur = a0r - a2r, ui = a0i - a2i, vr = a1r - a3r, vi = a1i - a3i;
      zr[0] = pr + qr, zi[0] = pi + qi;
      zr[4] = pr - qr, zi[4] = pi - qi;
      zr[2] = ur - vi, zi[2] = ui + vr;  // u + i v
      zr[6] = ur + vi, zi[6] = ui - vr;  // u - i v
      const double er = t0r + t2r, ei = t0i + t2i, fr = t1r + t3r, fi = t1i + t3i;
      const double gr = t0r - t2r, gi = t0i - t2i, kr = t1r - t3r, ki = t1i - t3i;
      zr[1] = er + fr, zi[1] = ei + fi;
      zr[5] = er - fr, zi[5] = ei - fi;
      zr[3] = gr - ki, zi[3] = gi + kr;  // g + i k
      zr[7] = gr + ki, zi[7] = gi - kr;  // g - i k

      // Storage slot r receives Z_{order[r]} (3-bit reversal of r).
      static constexpr std::array<int32_t, 8> order = {0, 4, 2, 6, 1, 5, 3, 7};
      for (int32_t r = 0; r < 8; ++r) {
        const int32_t q = order[r];
        double outr = zr[q];
        double outi = zi[q];
        if (j > 1 && q > 0) {
          const double cr = c[q], ci = sn[q];
          outr = zr[q] * cr - zi[q] * ci;
          outi = zr[q] * ci + zi[q] * cr;
        }
        re[base + r * s] = static_cast<float>(outr);
        im[base + r * s] = static_cast<float>(outi);
      }
    }
  }
}

// Final radix-4 pass over consecutive groups of four (no rotations):
// slots get (a+c)+(b+d), (a+c)-(b+d), (a-c)+i(b-d), (a-c)-i(b-d).
void r4pass(int32_t n, std::span<float> re, std::span<float> im) {
  for (int32_t k = 0; k + 3 < n; k += 4) {
    const double ar = re[k], ai = im[k], br = re[k + 1], bi = im[k + 1];
    const double cr = re[k + 2], ci = im[k + 2], dr = re[k + 3], di = im[k + 3];
    re[k] = static_cast<float>((ar + cr) + (br + dr));
    im[k] = static_cast<float>((ai + ci) + (bi + di));
    re[k + 1] = static_cast<float>((ar + cr) - (br + dr));
    im[k + 1] = static_cast<float>((ai + ci) - (bi + di));
    re[k + 2] = static_cast<float>((ar - cr) - (bi - di));
    im[k + 2] = static_cast<float>((ai - ci) + (br - dr));
    re[k + 3] = static_cast<float>((ar - cr) + (bi - di));
    im[k + 3] = static_cast<float>((ai - ci) - (br - dr));
  }
}

// Final radix-2 pass over consecutive pairs: a + b, a - b.
void r2pass(int32_t n, std::span<float> re, std::span<float> im) {
  for (int32_t k = 0; k + 1 < n; k += 2) {
    const double ar = re[k], ai = im[k], br = re[k + 1], bi = im[k + 1];
    re[k] = static_cast<float>(ar + br);
    im[k] = static_cast<float>(ai + bi);
    re[k + 1] = static_cast<float>(ar - br);
    im[k + 1] = static_cast<float>(ai - bi);
  }
}

// m with n = 2^m, or 0 when n is not one of 2^1 .. 2^15.
int32_t log2_length(int32_t n) {
  for (int32_t m = 1; m <= kFftMaxLog2; ++m) {
    if (n == (int32_t{1} << m)) return m;
  }
  return 0;
}

int32_t reverse_bits(int32_t p, int32_t m) {
  int32_t q = 0;
  for (int32_t b = 0; b < m; ++b) {
    q = (q << 1) | ((p >> b) & 1);
  }
  return q;
}

}  // namespace

bool fft_length_ok(int32_t n) { return log2_length(n) != 0; }

bool fft(int32_t direction, int32_t n, std::span<float> re, std::span<float> im) {
  const int32_t m = log2_length(n);
  if (m == 0 || re.size() < static_cast<size_t>(n) || im.size() < static_cast<size_t>(n)) {
    return false;
  }
  const FftConstants k{static_cast<float>(8.0 * std::atan(1.0)), static_cast<float>(1.0 / std::sqrt(2.0))};
  const bool inverse = direction == 1;

  // Forward = conjugate, transform with e^{+i}, conjugate again.
  if (!inverse) {
    for (int32_t p = 0; p < n; ++p) im[p] = -im[p];
  }

  const int32_t e = m / 3;  // radix-8 passes
  for (int32_t pass = 1; pass <= e; ++pass) {
    const int32_t s = int32_t{1} << (m - 3 * pass);
    r8pass(s, n, 8 * s, re, im, k);
  }
  switch (m - 3 * e) {
    case 1: r2pass(n, re, im); break;
    case 2: r4pass(n, re, im); break;
    default: break;
  }

  // The passes leave bin b at the position whose index is b bit-reversed.
  for (int32_t p = 0; p < n; ++p) {
    const int32_t q = reverse_bits(p, m);
    if (p < q) {
      std::swap(re[p], re[q]);
      std::swap(im[p], im[q]);
    }
  }

  if (!inverse) {
    for (int32_t p = 0; p < n; ++p) im[p] = -im[p];
  } else {
    const double scale = static_cast<float>(n);
    for (int32_t p = 0; p < n; ++p) {
      re[p] = static_cast<float>(re[p] / scale);
      im[p] = static_cast<float>(im[p] / scale);
    }
  }
  return true;
}

void fft_or_stop(console::Console& console, int32_t direction, int32_t n, std::span<float> re,
                 std::span<float> im) {
  if (!fft(direction, n, re, im)) {
    console.show(" N IS NOT A POWER OF 2");
    console.plain_stop();
  }
}

}  // namespace response
