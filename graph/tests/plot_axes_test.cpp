/*
 * Checks how a plot's name and data decide its title, kind, vertical range and tick labels. Curves
 * go through describe_plot and bare ranges through nice_axis; the axis that comes back is then
 * judged largely by the label texts it yields. The cases cover the three fixed ranges, a fixed
 * range widened by its data, rounded ranges for other names, and the switch of label notation.
 */
#include "graph/plot_axes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "graph/tests/curves.hpp"

namespace graph {
namespace {

using testing::flat;

// Only the first t.count entries of the tick array are read; the label needs the axis as well as
// the value, because the step decides the digits.
std::vector<std::string> labels(const Axis& axis) {
  std::vector<std::string> out;
  const Ticks t = axis_ticks(axis);
  for (int32_t i = 0; i < t.count; ++i) out.push_back(tick_label(t.value[static_cast<std::size_t>(i)], axis));
  return out;
}

TEST(PlotAxes, TheSuitesThreePlotsHaveTheirFixedRangesAndTicks) {
  struct Case {
    const char* name;
    float value;  // any value inside the range
    PlotKind kind;
    std::vector<std::string> labels;
  };
  // The lower-case logplot must still be taken as logarithmic, while its title keeps the spelling
  // it was given.
  const std::vector<Case> cases = {
      {"LINPLOT", 0.5f, PlotKind::Linear, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {"logplot", -3.0f, PlotKind::Logarithmic, {"-70", "-60", "-50", "-40", "-30", "-20", "-10", "0"}},
      {"PHAPLOT", 89.99714f, PlotKind::Phase, {"-90", "-60", "-30", "0", "30", "60", "90"}},
  };
  for (const Case& c : cases) {
    const PlotDescription d = describe_plot(c.name, flat(c.value));
    EXPECT_EQ(d.kind, c.kind) << c.name;
    EXPECT_EQ(labels(d.y), c.labels) << c.name;
    EXPECT_EQ(d.title.rfind(c.name, 0), 0u) << d.title;
  }
  EXPECT_NE(describe_plot("LOGPLOT", flat(0)).title.find("dB"), std::string::npos);
  EXPECT_NE(describe_plot("PHAPLOT", flat(0)).title.find("degrees"), std::string::npos);
  EXPECT_EQ(labels(kFrequencyAxis), (std::vector<std::string>{"0.0", "0.1", "0.2", "0.3", "0.4", "0.5"}));
}

TEST(PlotAxes, DataOutsideAFixedRangeWidenItSoNothingIsClipped) {
  Curve c = flat(0.5f);
  // One value leaves the usual 0 to 1 range at each side, so both ends have to move.
  c[100] = 1.3f;
  c[200] = -0.1f;
  const Axis y = describe_plot("LINPLOT", c).y;
  EXPECT_LE(y.lo, -0.1);
  EXPECT_GE(y.hi, 1.3);
  EXPECT_LE(y.lo, 0.0);
}

TEST(PlotAxes, OtherNamesTakeARoundRangeAroundTheirData) {
  // With a step of 2, data from 3 to 17 are rounded outward to 2 and 18, which gives nine labels.
  Curve c = flat(3.0f);
  c[512] = 17.0f;
  const PlotDescription d = describe_plot("MYPLOT", c);
  EXPECT_EQ(d.kind, PlotKind::Other);
  EXPECT_EQ(d.title, "MYPLOT: values from 3 to 17");
  EXPECT_EQ(labels(d.y), (std::vector<std::string>{"2", "4", "6", "8", "10", "12", "14", "16", "18"}));

  // A flat curve has no extent, so the axis must open up around its value.
  const Axis around_five = describe_plot("X", flat(5.0f)).y;
  EXPECT_LT(around_five.lo, 5.0);
  EXPECT_GT(around_five.hi, 5.0);
  const Axis around_zero = describe_plot("X", flat(0.0f)).y;
  EXPECT_EQ(around_zero.lo, -1.0);
  EXPECT_EQ(around_zero.hi, 1.0);
}

// For any range: the axis covers it, has 3..11 round ticks, and the labels
// are distinct and fit the screen's label column.
TEST(PlotAxes, NiceAxesCoverTheirRangeWithDistinctShortLabels) {
  const std::vector<std::pair<double, double>> ranges = {
      {0, 1},        {-70, 0},       {-89.99714, 89.99714}, {0.001, 0.0013}, {1e-6, 3e-6},
      {-1e-7, 2e-7}, {-3e38, 3e38},  {12345, 12346},        {7, 7},          {-1e-30, -1e-30},
      {0.999, 1.0},  {-1234567, 89}, {1e12, 4e12},
  };
  for (const auto& [lo, hi] : ranges) {
    const Axis a = nice_axis(lo, hi);
    EXPECT_LE(a.lo, lo) << lo << " " << hi;
    EXPECT_GE(a.hi, hi) << lo << " " << hi;
    // Scales the step to 1 up to 10: for 0.05 the power is 0.01 and the mantissa 5.
    const double mantissa = a.step / std::pow(10.0, std::floor(std::log10(a.step)));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                std::fabs(mantissa - 5) < 1e-9)
        << "step " << a.step;
    const std::vector<std::string> l = labels(a);
    EXPECT_GE(l.size(), 3u) << lo << " " << hi;
    EXPECT_LE(l.size(), 11u) << lo << " " << hi;
    EXPECT_EQ(std::set<std::string>(l.begin(), l.end()).size(), l.size()) << lo << " " << hi;
    for (const std::string& s : l) {
      EXPECT_LE(static_cast<int32_t>(s.size()), kMaxLabelWidth) << s;
      EXPECT_NE(s, "-0") << lo << " " << hi;
    }
  }
}

TEST(PlotAxes, LabelsUseFixedNotationUntilItGetsTooWide) {
  EXPECT_EQ(tick_label(0.05, Axis{0, 0.25, 0.05}), "0.05");
  EXPECT_EQ(tick_label(-0.0, Axis{-1, 1, 0.5}), "0.0");
  // The step 5e-7 is 0.5e-6, so one mantissa decimal is enough; the next case, with 0.05e-30,
  // needs two.
  EXPECT_EQ(tick_label(-1.5e-6, Axis{-2e-6, 0, 5e-7}), "-1.5e-06");
  EXPECT_EQ(tick_label(-1.05e-30, Axis{-1.1e-30, -0.9e-30, 5e-32}), "-1.05e-30");
  EXPECT_EQ(tick_label(2e12, Axis{1e12, 4e12, 1e12}), "2.0e+12");
}

}  // namespace
}  // namespace graph
