// The vector kernel of the barycentric interpolant, written once with the
// compiler's vector extensions and built once per instruction set: each
// variant's file (fir2_evaluate_sse2.cpp, ..._avx2, ..._avx512) includes
// this one and instantiates it with its lane count. Everything here has
// internal linkage, so no code built for a wider set can be shared with
// (and picked by the linker for) a narrower one. Built with
// -ffp-contract=off and without -ffast-math: every lane rounds like the
// scalar code, whose results it gives bit for bit.
#pragma once

#include <cmath>
#include <cstring>

#include "dravon/fir2_evaluate.hpp"

namespace dravon::detail {
namespace {

template <int Lanes>
using Vec = console::VectorTypes<Lanes>;

// One batch of Lanes abscissae. A lane that meets a node (a zero
// difference) is done again by the scalar code, which returns the node's
// ordinate; every other lane's sums are the scalar sums, so its quotient
// is too (a cancelled denominator included: the same division).
template <int Lanes>
[[gnu::always_inline]] inline void batch(const Nodes& nodes, const double* xi, double* out) {
  using D = typename Vec<Lanes>::D;
  using M = typename Vec<Lanes>::M;
  D v;
  std::memcpy(&v, xi, sizeof v);
  D num = v - v;  // zeros
  D den = num;
  M hit = {};
  for (int32_t j = 0; j < nodes.count; ++j) {
    const D diff = v - nodes.x[j];
    hit |= (diff == 0.0);
    const D c = nodes.beta[j] / diff;
    den += c;
    num += c * nodes.y[j];
  }
  const D q = num / den;
  for (int k = 0; k < Lanes; ++k) out[k] = hit[k] ? interpolant_value(nodes, xi[k]) : q[k];
}

template <int Lanes>
[[gnu::always_inline]] inline void values(const Nodes& nodes, const double* xi, int32_t count, double* out) {
  int32_t k = 0;
  for (; k + Lanes <= count; k += Lanes) batch<Lanes>(nodes, xi + k, out + k);
  if (k < count) {
    // The tail through a padded batch: the spare lanes repeat the last abscissa.
    double in[Lanes];
    double res[Lanes];
    for (int l = 0; l < Lanes; ++l) in[l] = xi[k + (k + l < count ? l : count - 1 - k)];
    batch<Lanes>(nodes, in, res);
    for (int l = 0; k + l < count; ++l) out[k + l] = res[l];
  }
}

// The products of Lanes weights at once, lane t for j = j0 + t, each in the
// scalar order over i. The skipped factor i = j becomes a factor 1, which
// leaves a product unchanged exactly. The checks and quotients then run in
// the scalar order over j.
template <int Lanes>
[[gnu::always_inline]] inline bool weights(const double* x, int32_t count, int32_t stride, double* beta) {
  using D = typename Vec<Lanes>::D;
  using M = typename Vec<Lanes>::M;
  const D one = D{} + 1.0;
  M lane = {};
  for (int t = 0; t < Lanes; ++t) lane[t] = t;
  for (int32_t j0 = 0; j0 < count; j0 += Lanes) {
    D xj;
    for (int t = 0; t < Lanes; ++t) xj[t] = x[j0 + t < count ? j0 + t : count - 1];
    const M index = lane + static_cast<long long>(j0);
    D product = one;
    for (int32_t l = 0; l < stride; ++l) {
      for (int32_t i = l; i < count; i += stride) {
        const D factor = 2.0 * (xj - x[i]);
        product = product * (index == static_cast<long long>(i) ? one : factor);
      }
    }
    for (int t = 0; t < Lanes && j0 + t < count; ++t) {
      if (product[t] == 0.0) return false;
      beta[j0 + t] = 1.0 / product[t];
      if (!std::isfinite(beta[j0 + t])) return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace dravon::detail
