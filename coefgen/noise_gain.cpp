#include "coefgen/noise_gain.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>

#include "dsp/quadratic.hpp"

namespace coefgen {
namespace {

using Block = std::array<std::array<double, 2>, 2>;

// Each section as a state space of two states (x1, x2) = (w(n-1), w(n-2)),
// w(n) = u(n) - a1 w(n-1) - a2 w(n-2):
//   A = [-a1 -a2; 1 0], b = (1, 0), c = (b1 - b0 a1, b2 - b0 a2), d = b0;
// 1/A alone has c = (-a1, -a2), d = 1. In a cascade the input of a section
// is the output of the one before, so the cascade's A is block lower
// triangular: block (p, l), p after l, is b_p (d of the sections between)
// c_l, and b holds e1 times the d of the sections before.
struct TailSection {
  double a1 = 0.0, a2 = 0.0;
  std::array<double, 2> c{};
  double d = 1.0;
  double b_gain = 1.0;  // the d of the tail's sections before this one
  double c_gain = 1.0;  // the d of the tail's sections after this one
};

// X = P' X M + S for 2 x 2 blocks, P and M companion matrices of (p1, p2)
// and (m1, m2): a 4 x 4 system, solved by elimination with partial
// pivoting. False when it is singular.
bool solve_sylvester(double p1, double p2, double m1, double m2, const Block& s, Block& x) {
  const Block p = {{{-p1, -p2}, {1.0, 0.0}}};
  const Block m = {{{-m1, -m2}, {1.0, 0.0}}};
  double l[4][5];
  for (std::size_t a = 0; a < 2; ++a) {
    for (std::size_t b = 0; b < 2; ++b) {
      const std::size_t row = 2 * a + b;
      for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t d = 0; d < 2; ++d) {
          l[row][2 * c + d] = (row == 2 * c + d ? 1.0 : 0.0) - p[c][a] * m[d][b];
        }
      }
      l[row][4] = s[a][b];
    }
  }
  for (std::size_t col = 0; col < 4; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < 4; ++r) {
      if (std::fabs(l[r][col]) > std::fabs(l[pivot][col])) pivot = r;
    }
    if (l[pivot][col] == 0.0) return false;
    if (pivot != col) {
      for (std::size_t k = 0; k < 5; ++k) std::swap(l[pivot][k], l[col][k]);
    }
    for (std::size_t r = col + 1; r < 4; ++r) {
      const double f = l[r][col] / l[col][col];
      for (std::size_t k = col; k < 5; ++k) l[r][k] -= f * l[col][k];
    }
  }
  double v[4];
  for (std::size_t r = 4; r-- > 0;) {
    double sum = l[r][4];
    for (std::size_t k = r + 1; k < 4; ++k) sum -= l[r][k] * v[k];
    v[r] = sum / l[r][r];
  }
  x = {{{v[0], v[1]}, {v[2], v[3]}}};
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]);
}

std::array<std::complex<double>, 2> poles_of(double a1, double a2) {
  const auto r = dsp::quadratic_roots(1.0, a1, a2);
  std::array<std::complex<double>, 2> p{};
  for (std::size_t i = 0; i < r.size() && i < 2; ++i) p[i] = r[i];
  return p;
}

double gap(double p1, double p2, double m1, double m2) {
  double g = 1.0;
  for (const auto& p : poles_of(p1, p2)) {
    for (const auto& q : poles_of(m1, m2)) g = std::min(g, std::abs(1.0 - p * q));
  }
  return g;
}

}  // namespace

NoiseGains noise_gains(const std::vector<Biquad>& sections) {
  NoiseGains out;
  const std::size_t stages = sections.size();
  out.l2_squared.assign(stages, 0.0);
  // The tail, its last section at position 0; Q over its 2m states (the
  // states of position p at 2p and 2p + 1).
  std::vector<TailSection> tail;
  const std::size_t width = 2 * stages;
  std::vector<double> q(width * width, 0.0);
  const auto at = [&](std::size_t r, std::size_t c) -> double& { return q[r * width + c]; };
  double d_tail = 1.0;
  std::vector<double> u, v;
  std::array<std::vector<Block>, 2> x;  // X for c_g = e1 and for c_g = e2, a block per position
  for (std::size_t j = stages; j-- > 0;) {
    const double g1 = sections[j].a[0], g2 = sections[j].a[1];
    const std::size_t m = tail.size(), n = 2 * m;
    // u = b_T' Q_T and the tail's own gain |T|^2 = b_T' Q_T b_T + d_T^2.
    u.assign(n, 0.0);
    for (std::size_t p = 0; p < m; ++p) {
      for (std::size_t c = 0; c < n; ++c) u[c] += tail[p].b_gain * at(2 * p, c);
    }
    double tail_gain = d_tail * d_tail;
    for (std::size_t p = 0; p < m; ++p) tail_gain += tail[p].b_gain * u[2 * p];
    // v = u A_T + d_T c_T; A_T's blocks below the diagonal add s_l c_l with
    // s_l the sum over the later positions of u_p[0] times the d between.
    v.assign(n, 0.0);
    double s = 0.0;
    for (std::size_t p = 0; p < m; ++p) {
      if (p > 0) s = u[2 * (p - 1)] + tail[p - 1].d * s;
      const TailSection& t = tail[p];
      const double coupling = s + d_tail * t.c_gain;
      v[2 * p] = -t.a1 * u[2 * p] + u[2 * p + 1] + coupling * t.c[0];
      v[2 * p + 1] = -t.a2 * u[2 * p] + coupling * t.c[1];
    }
    // X = A_g' X A_T + c_g' v for c_g = e1, e2, from the last position on:
    // X_l = A_g' X_l A_l + (c_g' v_l + A_g' z_l c_l), z_l = sum over the
    // later positions of X_p[:, 0] times the d between.
    std::array<std::array<double, 2>, 2> w{};  // X b_T for each basis c_g
    for (std::size_t r = 0; r < 2; ++r) {
      x[r].assign(m, Block{});
      std::array<double, 2> z{};
      for (std::size_t p = 0; p < m; ++p) {
        const TailSection& t = tail[p];
        if (p > 0) {
          for (std::size_t i = 0; i < 2; ++i) z[i] = x[r][p - 1][i][0] + tail[p - 1].d * z[i];
        }
        const std::array<double, 2> pz = {-g1 * z[0] + z[1], -g2 * z[0]};  // A_g' z
        Block rhs{};
        for (std::size_t a = 0; a < 2; ++a) {
          for (std::size_t b = 0; b < 2; ++b) rhs[a][b] = (a == r ? v[2 * p + b] : 0.0) + pz[a] * t.c[b];
        }
        if (!solve_sylvester(g1, g2, t.a1, t.a2, rhs, x[r][p])) out.solved = false;
        out.smallest_gap = std::min(out.smallest_gap, gap(g1, g2, t.a1, t.a2));
        for (std::size_t i = 0; i < 2; ++i) w[r][i] += x[r][p][i][0] * t.b_gain;
      }
    }
    out.smallest_gap = std::min(out.smallest_gap, gap(g1, g2, g1, g2));
    // The section's own block for an output vector c:
    // Q_gg = A_g' Q_gg A_g + (A_g' w) c + c' (A_g' w)' + |T|^2 c' c.
    const auto own_block = [&](const std::array<double, 2>& c, const std::array<double, 2>& wc, Block& qgg) {
      const std::array<double, 2> pw = {-g1 * wc[0] + wc[1], -g2 * wc[0]};
      Block rhs{};
      for (std::size_t a = 0; a < 2; ++a) {
        for (std::size_t b = 0; b < 2; ++b) rhs[a][b] = pw[a] * c[b] + c[a] * pw[b] + tail_gain * c[a] * c[b];
      }
      if (!solve_sylvester(g1, g2, g1, g2, rhs, qgg)) out.solved = false;
    };
    const auto combined = [&](const std::array<double, 2>& c) {
      return std::array<double, 2>{c[0] * w[0][0] + c[1] * w[1][0], c[0] * w[0][1] + c[1] * w[1][1]};
    };
    // The noise path 1/A_j T: |T|^2 + Q_gg[0][0] + 2 (X b_T)[0].
    const std::array<double, 2> feedback = {-g1, -g2};
    const std::array<double, 2> wf = combined(feedback);
    Block qf{};
    own_block(feedback, wf, qf);
    out.l2_squared[j] = tail_gain + qf[0][0] + 2.0 * wf[0];
    if (j == 0) break;
    // Section j joins the tail at position m.
    const Biquad& g = sections[j];
    const std::array<double, 2> c = {g.b[1] - g.b[0] * g1, g.b[2] - g.b[0] * g2};
    const std::array<double, 2> wc = combined(c);
    Block qgg{};
    own_block(c, wc, qgg);
    for (std::size_t p = 0; p < m; ++p) {
      for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t a = 0; a < 2; ++a) {
          const double value = c[0] * x[0][p][a][i] + c[1] * x[1][p][a][i];
          at(n + a, 2 * p + i) = value;
          at(2 * p + i, n + a) = value;
        }
      }
    }
    at(n, n) = qgg[0][0];
    at(n + 1, n + 1) = qgg[1][1];
    at(n, n + 1) = at(n + 1, n) = 0.5 * (qgg[0][1] + qgg[1][0]);
    for (TailSection& t : tail) t.b_gain *= g.b[0];
    tail.push_back(TailSection{g1, g2, c, g.b[0], 1.0, d_tail});
    d_tail *= g.b[0];
  }
  for (const double l2 : out.l2_squared) out.solved = out.solved && std::isfinite(l2);
  return out;
}

}  // namespace coefgen
