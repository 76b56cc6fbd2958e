// The vector paths of the interpolant against the scalar code: every lane
// must give the scalar double bit for bit, or the exchange would compare
// other single-precision errors and pick other extremals.
#include "dravon/fir2_evaluate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "isa/tests/vector_sets.hpp"

namespace {

using console::Isa;
using dravon::detail::batch_evaluator;
using dravon::detail::BatchEvaluator;
using dravon::detail::interpolant_value;
using dravon::detail::Nodes;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every set's evaluator, the scalar one among them, against the scalar
// formulas.
class Fir2EvaluateOnSet : public console::testing::VectorSetTest {};

// Nodes of a pass of r+1 extremals: abscissae falling from 1 to -1 as on the
// grid, alternating ordinates, weights from the scalar code.
struct PassNodes {
  std::vector<double> x, beta, y;
  Nodes view() const { return {static_cast<int32_t>(x.size()), x.data(), beta.data(), y.data()}; }
};

PassNodes pass_nodes(int32_t count, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  PassNodes p;
  std::vector<double> f(static_cast<size_t>(count));
  for (auto& v : f) v = 0.5 * unit(rng);
  std::sort(f.begin(), f.end());
  const double two_pi = 8.0 * std::atan(1.0);
  for (int32_t j = 0; j < count; ++j) {
    p.x.push_back(std::cos(two_pi * f[static_cast<size_t>(j)]));
    p.y.push_back((j % 2 == 0 ? 1.0 : -1.0) * 0.01 + (unit(rng) < 0.5 ? 1.0 : 0.0));
  }
  p.beta.resize(p.x.size());
  const int32_t stride = (count - 2) / 15 + 1;
  EXPECT_TRUE(dravon::detail::barycentric_weights(p.x.data(), count, stride, p.beta.data()));
  return p;
}

TEST_P(Fir2EvaluateOnSet, EveryPathGivesTheScalarValues) {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int32_t count : {3, 4, 9, 17, 33, 65}) {
    const PassNodes p = pass_nodes(count, rng);
    // Abscissae in between the nodes, on them (the node's ordinate), and
    // in batches whose length is not a multiple of any lane count.
    std::vector<double> xi;
    for (int k = 0; k < 37; ++k) xi.push_back(unit(rng));
    for (double v : p.x) xi.push_back(v);
    xi.push_back(std::nextafter(p.x[1], 2.0));
    for (const auto& ev : {batch_evaluator(GetParam())}) {
      SCOPED_TRACE(::testing::Message() << "lanes " << ev.lanes << ", " << count << " nodes");
      for (size_t len : {xi.size(), size_t{1}, size_t{3}, size_t{7}}) {
        std::vector<double> out(len, -7.0);
        ev.run(p.view(), xi.data(), static_cast<int32_t>(len), out.data());
        for (size_t k = 0; k < len; ++k) {
          EXPECT_TRUE(same_bits(out[k], interpolant_value(p.view(), xi[k]))) << "abscissa " << xi[k];
        }
      }
      // On a node: exactly its ordinate.
      double at_node = 0.0;
      ev.run(p.view(), &p.x[2], 1, &at_node);
      EXPECT_EQ(at_node, p.y[2]);
    }
  }
}

// A denominator that cancels to zero: two nodes with equal weights and
// the abscissa midway. The value is the signed infinity of num/0, or not a
// number when the numerator vanishes too; every path agrees to the bit.
TEST_P(Fir2EvaluateOnSet, CancelledDenominatorIsTheScalarInfinity) {
  const double x[] = {0.5, -0.5};
  const double beta[] = {1.0, 1.0};
  struct Case {
    double y0, y1;
    double expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // xi = 0: c = (-2, 2), den = 0, num = -2 y0 + 2 y1.
  const Case cases[] = {{1.0, 2.0, inf}, {2.0, 1.0, -inf}, {1.0, 1.0, std::nan("")}};
  for (const auto& c : cases) {
    const double y[] = {c.y0, c.y1};
    const Nodes nodes{2, x, beta, y};
    for (const auto& ev : {batch_evaluator(GetParam())}) {
      SCOPED_TRACE(::testing::Message() << "lanes " << ev.lanes << ", y " << c.y0 << " " << c.y1);
      const double xi[] = {0.0, 0.0, 0.25};
      double out[3];
      ev.run(nodes, xi, 3, out);
      if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(out[0]));
      } else {
        EXPECT_EQ(out[0], c.expected);
      }
      EXPECT_TRUE(same_bits(out[0], interpolant_value(nodes, 0.0)));
      EXPECT_TRUE(same_bits(out[1], out[0]));
      EXPECT_TRUE(same_bits(out[2], interpolant_value(nodes, 0.25)));
    }
  }
}

TEST_P(Fir2EvaluateOnSet, EveryPathGivesTheScalarWeights) {
  std::mt19937_64 rng(777);
  for (int32_t count : {3, 5, 16, 33, 64, 65}) {
    const PassNodes p = pass_nodes(count, rng);
    for (int32_t stride : {1, 3, 5}) {
      std::vector<double> expected(p.x.size());
      ASSERT_TRUE(dravon::detail::barycentric_weights(p.x.data(), count, stride, expected.data()));
      for (const auto& ev : {batch_evaluator(GetParam())}) {
        SCOPED_TRACE(::testing::Message()
                     << "lanes " << ev.lanes << ", " << count << " nodes, stride " << stride);
        std::vector<double> beta(p.x.size());
        ASSERT_TRUE(ev.weights(p.x.data(), count, stride, beta.data()));
        for (size_t j = 0; j < beta.size(); ++j)
          EXPECT_TRUE(same_bits(beta[j], expected[j])) << "weight " << j;
      }
    }
  }
  // Two equal abscissae: a zero product, refused by every path.
  const double x[] = {1.0, 0.5, 0.5, -1.0, -1.0};
  for (const auto& ev : {batch_evaluator(GetParam())}) {
    double beta[5];
    EXPECT_FALSE(ev.weights(x, 5, 1, beta)) << "lanes " << ev.lanes;
  }
}

FDS_FOR_EACH_VECTOR_SET(Fir2EvaluateOnSet, console::kIsas);

}  // namespace
