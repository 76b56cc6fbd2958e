// The arithmetic models on cases worked by hand: the products, the
// alignment of the two coefficient formats, the rounding and the
// saturation or wrap-around of each output.
#include "coefgen/arithmetic.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace coefgen {
namespace {

Arithmetic cmsis_q15(int32_t post_shift) {
  return {
      Structure::DirectFormI, 16, 15 - post_shift, 15 - post_shift, 64, Overflow::Wrap, Rounding::Truncate,
      Overflow::Saturate};
}

Arithmetic cmsis_q31(int32_t post_shift) {
  return {
      Structure::DirectFormI, 32, 31 - post_shift, 31 - post_shift, 64, Overflow::Wrap, Rounding::Truncate,
      Overflow::Wrap};
}

Arithmetic c_model(Structure s, int32_t bits, int32_t fn, int32_t fd, Rounding r, Overflow o) {
  return {s, bits, fn, fd, 2 * bits + 8, o, r, o};
}

std::vector<int64_t> run_section(const Arithmetic& a, std::array<int64_t, 5> w,
                                 const std::vector<int64_t>& x) {
  return simulate(Program{a, {w}, {}}, x).y;
}

TEST(Arithmetic, LibraryQ15TruncatesTowardsMinusInfinityAndSaturatesEachOutput) {
  // b0 = 0.5: 16384 * 32767 >> 15 = 16383.5, floored; -1 * 0.5 floors to -1.
  EXPECT_EQ(run_section(cmsis_q15(0), {16384, 0, 0, 0, 0}, {32767, -1, 0}),
            (std::vector<int64_t>{16383, -1, 0}));
  // postShift 1: the word 32767 is 1.99994; 20000 * that is 39999, clipped.
  const Simulated s = simulate(Program{cmsis_q15(1), {{32767, 0, 0, 0, 0}}, {}}, {20000, -20000, 100});
  EXPECT_EQ(s.y, (std::vector<int64_t>{32767, -32768, 199}));
  EXPECT_EQ(s.saturated, 2);
}

TEST(Arithmetic, LibraryQ31WrapsItsResult) {
  // b0 = 1.5 at postShift 1 (3 * 2^29); 1.5 * (2^31 - 1) = 3221225470.5,
  // floored, then taken modulo 2^32.
  const Simulated s = simulate(Program{cmsis_q31(1), {{3LL << 29, 0, 0, 0, 0}}, {}}, {2147483647});
  EXPECT_EQ(s.y, (std::vector<int64_t>{3221225470LL - 4294967296LL}));
  EXPECT_EQ(s.saturated, 1);
}

TEST(Arithmetic, RoundingToNearestAddsHalfAnLsbTiesUpwards) {
  const Arithmetic a = c_model(Structure::DirectFormI, 8, 6, 6, Rounding::Nearest, Overflow::Saturate);
  // 0.5 * 3 = 1.5 -> 2; 0.5 * -3 = -1.5 -> -1.
  EXPECT_EQ(run_section(a, {32, 0, 0, 0, 0}, {3, -3}), (std::vector<int64_t>{2, -1}));
}

TEST(Arithmetic, TheFeedbackOfTheRoundedOutputHoldsAConstantUnderRoundingOnly) {
  // y(n) = x(n) + 0.5 y(n-1) on an impulse of 64: 64 32 16 8 4 2 1, then
  // 0.5 rounds back up to 1 for ever, and truncates to 0.
  const std::vector<int64_t> impulse = {64, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const Structure s : {Structure::DirectFormI, Structure::TransposedDirectFormII}) {
    EXPECT_EQ(
        run_section(c_model(s, 8, 6, 6, Rounding::Nearest, Overflow::Saturate), {64, 0, 0, -32, 0}, impulse),
        (std::vector<int64_t>{64, 32, 16, 8, 4, 2, 1, 1, 1}));
    EXPECT_EQ(
        run_section(c_model(s, 8, 6, 6, Rounding::Truncate, Overflow::Saturate), {64, 0, 0, -32, 0}, impulse),
        (std::vector<int64_t>{64, 32, 16, 8, 4, 2, 1, 0, 0}));
  }
}

TEST(Arithmetic, TwoCoefficientFormatsAreAlignedToTheFinerOne) {
  // b0 = 64 / 2^8 = 0.25, a1 = -32 / 2^6 = -0.5: 25, then 12.5 truncated.
  const Arithmetic a = c_model(Structure::DirectFormI, 8, 8, 6, Rounding::Truncate, Overflow::Saturate);
  EXPECT_EQ(product_fraction(a), 8);
  EXPECT_EQ(run_section(a, {64, 0, 0, -32, 0}, {100, 0, 0}), (std::vector<int64_t>{25, 12, 6}));
}

TEST(Arithmetic, OutputsSaturateOrWrapToTheirWords) {
  // b0 = 127 / 64 in 8 bits: 127 * 100 / 64 = 198.4 -> 198, clipped or
  // taken modulo 256 (-58); -198.4 floors to -199 (57).
  const std::vector<int64_t> x = {100, -100, 50};
  const auto y = [&](Overflow o) {
    return simulate(
        Program{c_model(Structure::DirectFormI, 8, 6, 6, Rounding::Truncate, o), {{127, 0, 0, 0, 0}}, {}}, x);
  };
  EXPECT_EQ(y(Overflow::Saturate).y, (std::vector<int64_t>{127, -128, 99}));
  EXPECT_EQ(y(Overflow::Wrap).y, (std::vector<int64_t>{-58, 57, 99}));
  EXPECT_EQ(y(Overflow::Wrap).saturated, 2);
}

TEST(Arithmetic, DirectFormsAgreeBitForBitWhileTheirWideStatesHold) {
  // The transposed form's states hold the exact sums the direct form
  // recomputes: the same rounded outputs, sample for sample.
  const std::array<int64_t, 5> w = {9000, 18000, 9000, -51000 / 2, 21000 / 2};
  std::vector<int64_t> x;
  for (int n = 0; n < 400; ++n) x.push_back(((n * 7919) % 2001 - 1000) * 16);
  const Arithmetic df1 = c_model(Structure::DirectFormI, 16, 15, 14, Rounding::Nearest, Overflow::Saturate);
  Arithmetic tdf2 = df1;
  tdf2.structure = Structure::TransposedDirectFormII;
  EXPECT_EQ(run_section(df1, w, x), run_section(tdf2, w, x));
}

TEST(Arithmetic, FirSumsTheProductsInTheWideAccumulator) {
  Arithmetic a = c_model(Structure::Fir, 8, 0, 0, Rounding::Truncate, Overflow::Saturate);
  EXPECT_EQ(simulate(Program{a, {}, {1, 2, 3}}, {1, 0, 0, 0, 40}).y, (std::vector<int64_t>{1, 2, 3, 0, 40}));
  a.numerator_fraction = a.denominator_fraction = 1;  // taps 0.5, 1, 1.5
  EXPECT_EQ(simulate(Program{a, {}, {1, 2, 3}}, {3, 0, 0}).y, (std::vector<int64_t>{1, 3, 4}));
}

TEST(Arithmetic, RoundingErrorsOverTheDroppedBits) {
  // One bit truncated: 0 or -1/2.
  const RoundingError t = rounding_error(Rounding::Truncate, 1);
  EXPECT_DOUBLE_EQ(t.mean, -0.25);
  EXPECT_DOUBLE_EQ(t.variance, 0.0625);
  // Two bits rounded, ties up: 0, -1/4, +1/2, +1/4.
  const RoundingError r = rounding_error(Rounding::Nearest, 2);
  EXPECT_DOUBLE_EQ(r.mean, 0.125);
  EXPECT_DOUBLE_EQ(r.variance, 6.0 / 64.0 - 0.125 * 0.125);
  EXPECT_EQ(rounding_error(Rounding::Nearest, 0).variance, 0.0);
}

TEST(Arithmetic, SignalWordsRoundAndSaturate) {
  EXPECT_EQ(signal_word(0.5, 16), 16384);
  EXPECT_EQ(signal_word(-1.0, 16), -32768);
  EXPECT_EQ(signal_word(0.99999, 16), 32767);
  EXPECT_EQ(signal_word(-0.75 / 32768, 16), -1);
}

}  // namespace
}  // namespace coefgen
