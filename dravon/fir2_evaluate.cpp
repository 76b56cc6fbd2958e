// Scalar and vector evaluation of the barycentric interpolant.
//
// The vector bodies are one template over the lane count, written with the
// compiler's vector extensions and compiled three times, for SSE2, AVX2 and
// AVX-512F; the processor picks one at run time. This file is compiled
// with floating-point contraction off, so that no product and sum are
// fused into one rounding (AVX2 and AVX-512 processors have FMA), and
// without -ffast-math: every lane rounds like the scalar code.
#include "dravon/fir2_evaluate.hpp"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "console/vector_features.hpp"

#if defined(__GNUC__) && defined(__x86_64__)
#define FIR2_VECTOR_PATHS 1
#endif

namespace dravon::detail {

double interpolant_value(const Nodes& nodes, double xi) {
  double num = 0.0;
  double den = 0.0;
  for (int32_t j = 0; j < nodes.count; ++j) {
    const double diff = xi - nodes.x[j];
    if (diff == 0.0) return nodes.y[j];
    const double c = nodes.beta[j] / diff;
    den += c;
    num += c * nodes.y[j];
  }
  if (den == 0.0) {
    if (num == 0.0 || std::isnan(num)) return std::numeric_limits<double>::quiet_NaN();
    const bool negative = std::signbit(num) != std::signbit(den);
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return num / den;
}

bool barycentric_weights(const double* x, int32_t count, int32_t stride, double* beta) {
  for (int32_t j = 0; j < count; ++j) {
    double product = 1.0;
    for (int32_t l = 0; l < stride; ++l) {
      for (int32_t i = l; i < count; i += stride) {
        if (i == j) continue;
        product = product * (2.0 * (x[j] - x[i]));
      }
    }
    if (product == 0.0) return false;
    beta[j] = 1.0 / product;
    if (!std::isfinite(beta[j])) return false;
  }
  return true;
}

#ifdef FIR2_VECTOR_PATHS
namespace {

template <int Lanes>
struct Vec {
  typedef double D __attribute__((vector_size(Lanes * sizeof(double))));
  typedef long long M __attribute__((vector_size(Lanes * sizeof(long long))));
};

// One batch of Lanes abscissae. A lane that meets a node (a zero
// difference) or whose denominator cancels to zero is done again by the
// scalar code, which handles both; every other lane's sums are the scalar
// sums, so its quotient is too.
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
  hit |= (den == 0.0);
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

void values_sse2(const Nodes& nodes, const double* xi, int32_t count, double* out) {
  values<2>(nodes, xi, count, out);
}

bool weights_sse2(const double* x, int32_t count, int32_t stride, double* beta) {
  return weights<2>(x, count, stride, beta);
}

[[gnu::target("avx2")]] bool weights_avx2(const double* x, int32_t count, int32_t stride, double* beta) {
  return weights<4>(x, count, stride, beta);
}

[[gnu::target("avx512f")]] bool weights_avx512(const double* x, int32_t count, int32_t stride, double* beta) {
  return weights<8>(x, count, stride, beta);
}

[[gnu::target("avx2")]] void values_avx2(const Nodes& nodes, const double* xi, int32_t count, double* out) {
  values<4>(nodes, xi, count, out);
}

[[gnu::target("avx512f")]] void values_avx512(const Nodes& nodes, const double* xi, int32_t count,
                                              double* out) {
  values<8>(nodes, xi, count, out);
}

}  // namespace
#endif

namespace {
void values_scalar(const Nodes& nodes, const double* xi, int32_t count, double* out) {
  for (int32_t k = 0; k < count; ++k) out[k] = interpolant_value(nodes, xi[k]);
}
}  // namespace

bool isa_available(Isa isa) {
  switch (isa) {
    case Isa::kScalar: return true;
#ifdef FIR2_VECTOR_PATHS
    case Isa::kSse2: return true;  // the x86-64 baseline
    case Isa::kAvx2: return console::vector_features().avx2;
    case Isa::kAvx512: return console::vector_features().avx512f;
#else
    default: break;
#endif
  }
  return false;
}

BatchEvaluator batch_evaluator(Isa isa) {
  switch (isa) {
#ifdef FIR2_VECTOR_PATHS
    case Isa::kSse2: return {isa, 2, values_sse2, weights_sse2};
    case Isa::kAvx2: return {isa, 4, values_avx2, weights_avx2};
    case Isa::kAvx512: return {isa, 8, values_avx512, weights_avx512};
#endif
    default: break;
  }
  return {Isa::kScalar, 1, values_scalar, barycentric_weights};
}

BatchEvaluator best_batch_evaluator(int32_t max_lanes) {
  for (Isa isa : {Isa::kAvx512, Isa::kAvx2, Isa::kSse2}) {
    if (!isa_available(isa)) continue;
    const BatchEvaluator evaluator = batch_evaluator(isa);
    if (evaluator.lanes <= max_lanes) return evaluator;
  }
  return batch_evaluator(Isa::kScalar);
}

}  // namespace dravon::detail
