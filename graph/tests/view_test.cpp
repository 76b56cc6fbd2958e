// The views' numerics where they have closed forms, the logarithmic axis,
// the options, and the screen at its narrowest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "dsp/error_free.hpp"
#include "graph/filter_plot.hpp"
#include "graph/filter_views.hpp"
#include "graph/tests/filters.hpp"
#include "graph/view_options.hpp"
#include "graph/view_set.hpp"
#include "graph/view_svg.hpp"

namespace graph {
namespace {

using testing::sections;
using testing::taps;

// Closed forms: a pole at 0.5 decays as 0.5^n, so 0.5^19 is its last
// sample above 1e-6 of the peak; a pole outside the circle never decays;
// an FIR filter lasts as long as its coefficients.
TEST(Views, ResponsesLastUntilTheyHaveDecayed) {
  struct Case {
    const char* what;
    Filter filter;
    int32_t length;
  };
  const std::vector<Case> cases = {
      {"pole at 0.5", sections({{1, 0, 0, 1, -0.5, 0}}), 20},
      {"pole at -0.5, twice", sections({{1, 0, 0, 1, 0.5, 0}, {1, 0, 0, 1, 0.5, 0}}), 25},
      {"pole outside", sections({{1, 0, 0, 1, -1.01, 0}}), kMaxResponseSamples},
      {"zero response", sections({{0, 0, 0, 1, -0.5, 0}}), 2},
      {"FIR", taps({1, 2, 3, 4, 5}), 5},
  };
  for (const Case& c : cases) EXPECT_EQ(response_length(c.filter), c.length) << c.what;

  // (n + 1) 0.5^n for the double pole, and the step sums it.
  const Filter twice = sections({{1, 0, 0, 1, -0.5, 0}, {1, 0, 0, 1, -0.5, 0}});
  const std::vector<double> h = impulse_response(twice, 30);
  const std::vector<double> s = step_response(twice, 30);
  double sum = 0.0;
  for (int n = 0; n < 30; ++n) {
    sum += (n + 1) * std::pow(0.5, n);
    EXPECT_DOUBLE_EQ(h[static_cast<std::size_t>(n)], (n + 1) * std::pow(0.5, n)) << n;
    EXPECT_NEAR(s[static_cast<std::size_t>(n)], sum, 1e-14) << n;
  }
  // A growing response stays finite.
  for (double v : impulse_response(sections({{1e300, 0, 0, 1, -3, 0}}), kMaxResponseSamples)) {
    ASSERT_TRUE(std::isfinite(v));
  }
}

// Group delay and phase where they are known exactly: a linear-phase FIR
// filter delays by (N - 1)/2 everywhere, even at its zeros on the unit
// circle; a zero on the circle adds half a sample; a pole at p on the real
// axis delays by (p cos w - p^2) / (1 - 2 p cos w + p^2).
TEST(Views, GroupDelayAndPhaseHaveTheirClosedForms) {
  const std::vector<double> f = frequency_grid(0.0, 0.5, 257, false);
  const std::vector<double> linear = group_delay_at(taps({1, 3, 3, 1}), f);  // zeros at -1, three times
  for (double d : linear) EXPECT_NEAR(d, 1.5, 1e-7);
  const std::vector<double> zero_on_circle = group_delay_at(taps({1, -1}), f);  // the zero at z = 1, f = 0
  for (double d : zero_on_circle) EXPECT_NEAR(d, 0.5, 1e-7);

  const double p = 0.8;
  const std::vector<double> pole = group_delay_at(sections({{1, 0, 0, 1, -p, 0}}), f);
  const std::vector<double> phase = phase_deg_at(sections({{1, 0, 0, 1, -p, 0}}), f);
  for (std::size_t k = 0; k < f.size(); ++k) {
    const double w = 2 * std::numbers::pi * f[k];
    const double expected = (p * std::cos(w) - p * p) / (1 - 2 * p * std::cos(w) + p * p);
    EXPECT_NEAR(pole[k], expected, 1e-12 * (1 + std::fabs(expected))) << f[k];
    const double arg = -std::atan2(p * std::sin(w), 1 - p * std::cos(w)) * 180 / std::numbers::pi;
    EXPECT_NEAR(phase[k], arg, 1e-10) << f[k];
  }
  // Unwrapped: a delay of 20 samples turns the phase by -3600 degrees.
  std::vector<double> delay20(21, 0.0);
  delay20.back() = 1.0;
  const std::vector<double> turned = phase_deg_at(taps(delay20), f);
  for (std::size_t k = 0; k < f.size(); ++k) EXPECT_NEAR(turned[k], -7200.0 * f[k], 1e-8) << f[k];
}

TEST(Views, LogarithmicAxesTickAtRoundFrequencies) {
  struct Case {
    double lo, hi;
    std::vector<std::string> labels;
  };
  const std::vector<Case> cases = {
      {0.0005, 0.5, {"0.001", "0.01", "0.1"}},
      {5, 5000, {"10", "100", "1000"}},
      {0.03, 0.5, {"0.05", "0.1", "0.2", "0.5"}},
      {0.3, 0.5, {"0.3", "0.35", "0.4", "0.45", "0.5"}},
  };
  for (const Case& c : cases) {
    const Ticks t = log_axis_ticks(Axis{std::log10(c.lo), std::log10(c.hi), 1.0});
    std::vector<std::string> labels;
    for (int32_t i = 0; i < t.count; ++i)
      labels.push_back(log_tick_label(t.value[static_cast<std::size_t>(i)]));
    EXPECT_EQ(labels, c.labels) << c.lo << ".." << c.hi;
  }
  const std::vector<double> g = frequency_grid(0.001, 0.5, 5, true);
  EXPECT_EQ(g.front(), 0.001);
  EXPECT_EQ(g.back(), 0.5);
  EXPECT_NEAR(g[2] / g[1], g[1] / g[0], 1e-12);
}

TEST(Views, OptionsInTheirOrderAndTheDefaults) {
  const auto parse = [](std::vector<const char*> args) { return parse_view_options(args); };
  const ParsedOptions p = parse({"--view", "delay", "a.sos", "--view", "level", "--log-frequency", "--floor",
                                 "-60", "--range", "100,2000", "--csv", "x", "b.dat"});
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_EQ(p.options->views, (std::vector<View>{View::Delay, View::Level}));
  EXPECT_EQ(p.options->files, (std::vector<std::string>{"a.sos", "b.dat"}));
  EXPECT_TRUE(p.options->log_frequency);
  EXPECT_EQ(p.options->floor_db, -60.0);
  EXPECT_EQ(p.options->range, (std::pair{100.0, 2000.0}));
  EXPECT_EQ(p.options->csv_prefix, "x");

  const ParsedOptions plain = parse({"f.dat"});
  ASSERT_TRUE(plain.options);
  EXPECT_EQ(chosen_views(*plain.options, FilterFileKind::Coefficients),
            (std::vector<View>{View::Level, View::Impulse}));
  EXPECT_EQ(chosen_views(*plain.options, FilterFileKind::Sections),
            (std::vector<View>{View::Level, View::PoleZero}));
}

// The views share one evaluation per point and one run of the cascade:
// each curve is the same whether its view is drawn alone or with all the
// others, for sections and for taps, and for a long FIR filter's shared
// transforms on the standard grid and on a logarithmic one.
TEST(Views, EachViewIsTheSameAloneAndWithTheOthers) {
  const std::vector<View> all = {View::Level, View::Magnitude, View::Phase,
                                 View::Delay, View::Impulse,   View::Step};
  Filter cascade = sections({{1, 2, 1, 1, -0.5, 0.25}, {1, -1.9, 1, 1, -1.8, 0.9}, {1, 1, 0, 1, -0.3, 0}});
  std::vector<double> long_taps(3001);
  for (std::size_t n = 0; n < long_taps.size(); ++n) long_taps[n] = std::cos(0.01 * n * n) / (1.0 + n);
  for (const Filter& f : {cascade, taps({0.1, -0.3, 0.7, -0.3, 0.1}), taps(long_taps)}) {
    for (const bool logarithmic : {false, true}) {
      ViewOptions options;
      options.files = {"f"};
      options.views = all;
      options.log_frequency = logarithmic;
      const ViewSetResult together = compute_views({{"f", f}}, options);
      ASSERT_TRUE(together.set);
      ASSERT_EQ(together.set->curves.size(), all.size());
      for (std::size_t v = 0; v < all.size(); ++v) {
        options.views = {all[v]};
        const ViewSetResult alone = compute_views({{"f", f}}, options);
        ASSERT_TRUE(alone.set);
        EXPECT_EQ(alone.set->curves.front().y, together.set->curves[v].y)
            << view_name(all[v]) << (logarithmic ? " on a log axis" : "");
      }
    }
  }
}

// A Hamming-windowed sinc of the given length and cutoff.
std::vector<double> windowed_sinc(int32_t length, double cutoff) {
  std::vector<double> h(static_cast<std::size_t>(length));
  const double middle = 0.5 * (length - 1);
  for (int32_t n = 0; n < length; ++n) {
    const double x = n - middle;
    const double sinc =
        x == 0 ? 2 * cutoff : std::sin(2 * cutoff * std::numbers::pi * x) / (std::numbers::pi * x);
    h[static_cast<std::size_t>(n)] = sinc * (0.54 - 0.46 * std::cos(2 * std::numbers::pi * n / (length - 1)));
  }
  return h;
}

// A long FIR filter goes by transforms: one of 4096 points on the standard
// grid, a chirp-z transform on a zoomed linear axis, Taylor series from the
// bins of one FFT on a logarithmic one. Each agrees with sums in long
// double at the exact angles (the turns f n reduced without rounding),
// deep into the stopband and through the transition band. The taps of two
// short lowpasses at the two ends weigh the series' far terms fully.
TEST(Views, LongFirResponsesByTransformMatchTheSums) {
  struct Case {
    int32_t taps;
    double cutoff;
    int32_t ends;  // 0: one windowed sinc of all the taps; else two of this length at the ends
    double lo, hi;
    bool logarithmic;
    std::size_t every;  // the points compared
  };
  const std::vector<Case> cases = {
      {3001, 0.1, 0, 0.0, 0.5, false, 8},        // the standard grid
      {3001, 0.1, 0, 0.05, 0.15, false, 8},      // zoomed about the cutoff
      {3001, 0.1, 0, 0.0995, 0.1005, false, 8},  // inside the transition band
      {3000, 0.1, 0, 5e-4, 0.5, true, 8},        // three decades, an even length
      {3001, 0.1, 101, 5e-4, 0.5, true, 8},     {3001, 0.1, 101, 0.05, 0.15, false, 8},
      {20001, 0.01, 0, 0.002, 0.3, true, 64},  // two decades, a narrow lowpass
      {20001, 0.01, 0, 0.0, 0.5, false, 64},
  };
  for (const Case& c : cases) {
    std::vector<double> h = windowed_sinc(c.taps, c.cutoff);
    if (c.ends > 0) {
      const std::vector<double> g = windowed_sinc(c.ends, c.cutoff);
      std::fill(h.begin(), h.end(), 0.0);
      std::copy(g.begin(), g.end(), h.begin());
      std::copy(g.begin(), g.end(), h.end() - c.ends);
    }
    const Filter f = taps(h);
    const std::vector<double> grid = frequency_grid(c.lo, c.hi, kViewPoints, c.logarithmic);
    const FrequencyViews v = frequency_views_at(f, grid, kMaskFloorDb, true, true);
    const std::vector<double> delay = group_delay_at(f, grid);
    const std::string name = std::to_string(c.taps) + (c.ends > 0 ? " taps at the ends" : " taps") + " on " +
                             std::to_string(c.lo) + ".." + std::to_string(c.hi) +
                             (c.logarithmic ? " (log)" : "");
    for (std::size_t k = 0; k < grid.size(); k += c.every) {
      std::complex<long double> value = 0, slope = 0;
      for (std::size_t n = 0; n < h.size(); ++n) {
        const auto [p, e] = dsp::two_product(grid[k], static_cast<double>(n));
        const long double turns = static_cast<long double>(p - std::nearbyint(p)) + e;
        const std::complex<long double> w = std::polar(1.0L, -2 * std::numbers::pi_v<long double> * turns);
        value += static_cast<long double>(h[n]) * w;
        slope += static_cast<long double>(n) * h[n] * w;
      }
      const double level = static_cast<double>(20 * std::log10(std::abs(value)));
      if (level < -200) continue;
      EXPECT_NEAR(v.level_db[k], level, 1e-5) << name << " at " << grid[k];
      const double arg = static_cast<double>(std::arg(value)) * 180 / std::numbers::pi;
      EXPECT_NEAR(std::remainder(v.phase_deg[k] - arg, 360.0), 0.0, 1e-4) << name << " at " << grid[k];
      // The delay's quotient near a zero is ill-conditioned: judged to -150 dB.
      const double d = static_cast<double>((slope * std::conj(value)).real() / std::norm(value));
      if (level > -150) {
        EXPECT_NEAR(delay[k], d, 1e-6 * std::max(1.0, std::fabs(d))) << name << " at " << grid[k];
      }
    }
  }
}

// At 40 columns the screen's title and axis title lose whole words.
TEST(Views, TheNarrowestScreenShortensTitlesByWords) {
  ViewOptions options;
  options.files = {"first_design.sos", "second_design.sos"};
  options.views = {View::Delay};
  Filter f = sections({{1, 2, 1, 1, -0.5, 0.25}});
  f.fs = 48000;
  const ViewSetResult r = compute_views({{options.files[0], f}, {options.files[1], f}}, options);
  ASSERT_TRUE(r.set);
  const ScreenGrid grid = views_screen(*r.set, Glyphs::Ascii, {40, 12});
  const auto row_text = [&](std::size_t row) {
    std::string s;
    for (char32_t c : grid[row]) s += static_cast<char>(c);
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, s.find_first_not_of(' '));
    return s;
  };
  // The names with their curves' characters; ": group delay ..." does not fit.
  EXPECT_EQ(row_text(0), "first_design.sos *, second_design.sos +");
  EXPECT_EQ(row_text(grid.size() - 2), "frequency in rad/s (FS = 48000)");
}

// The pole-zero view on the screen: coincident roots with their number,
// poles on the circle as 'X', and an inset framed in a lower corner for
// roots crowding near z = 1 (none on a screen too small for it).
// Overlaid files on a terminal: every cell a file's curve or markers
// fill is that file's, its name in the title too; the coloured lines show
// the plain screen once the colour codes are taken out, each file in a
// colour of its own.
TEST(Views, OverlaidFilesOwnTheirCellsAndColours) {
  const std::vector<std::string> names = {"a.sos", "b.sos"};
  const std::vector<NamedFilter> filters = {{"a.sos", sections({{1, 2, 1, 1, -0.5, 0.25}})},
                                            {"b.sos", sections({{1, -2, 1, 1, 0.5, 0.25}})}};
  for (const View view : {View::Level, View::PoleZero}) {
    for (const Glyphs glyphs : {Glyphs::Ascii, Glyphs::Braille}) {
      ViewOptions options;
      options.files = names;
      options.views = {view};
      const ViewSetResult r = compute_views(filters, options);
      ASSERT_TRUE(r.set) << r.error;
      const OwnedScreen screen = owned_views_screen(*r.set, glyphs, kStandardScreen);
      EXPECT_EQ(screen.grid, views_screen(*r.set, glyphs, kStandardScreen));
      std::vector<int> cells(2, 0);
      for (std::size_t row = 1; row < screen.grid.size(); ++row) {
        for (std::size_t col = 0; col < screen.grid[row].size(); ++col) {
          const int16_t owner = screen.owners[row][col];
          if (owner >= 0) ++cells[static_cast<std::size_t>(owner)];
          if (owner != kNoFile) {
            EXPECT_NE(screen.grid[row][col], U' ') << row << "," << col;
          }
        }
      }
      EXPECT_GT(cells[0], 3) << static_cast<int>(view);
      EXPECT_GT(cells[1], 3) << static_cast<int>(view);
      const std::vector<int16_t>& title = screen.owners[kTitleRow];
      EXPECT_EQ(std::count(title.begin(), title.end(), 0), 5);
      EXPECT_EQ(std::count(title.begin(), title.end(), 1), 5);

      const std::vector<std::string> coloured = coloured_lines(screen);
      const std::vector<std::string> plain = grid_lines(screen.grid);
      ASSERT_EQ(coloured.size(), plain.size());
      std::string all;
      for (std::size_t k = 0; k < plain.size(); ++k) {
        std::string stripped;
        for (std::size_t i = 0; i < coloured[k].size(); ++i) {
          if (coloured[k][i] == '\x1b') {
            i = coloured[k].find('m', i);
            continue;
          }
          stripped += coloured[k][i];
        }
        EXPECT_EQ(stripped, plain[k]);
        all += coloured[k];
      }
      EXPECT_NE(all.find("\x1b[38;5;33m"), std::string::npos);
      EXPECT_NE(all.find("\x1b[38;5;172m"), std::string::npos);
    }
  }
}

TEST(Views, ThePoleZeroScreenCountsRootsAndMagnifiesACrowd) {
  const std::vector<Section> near_dc = testing::near_dc_sections();
  struct Case {
    const char* what;
    std::vector<Section> sections;
    ScreenSize size;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
    int crosses = -1;  // x below the title, when checked
  };
  const std::vector<Case> cases = {
      {"a double pole pair, four zeros at -1",
       {{1, 2, 1, 1, 0.3, 0.2}, {1, 2, 1, 1, 0.3, 0.2}},
       kStandardScreen,
       {"o4", "x2"},
       {"z = 1:"}},
      {"a double pole on the circle at 1",
       {{1, 0, 0, 1, -2, 1}, {1, 2, 1, 1, 0, 0.25}},
       kStandardScreen,
       {"X2", "o2"},
       {}},
      // Six poles apart in the inset, besides their one cell in the plane
      // and the x of the magnification.
      {"near DC", near_dc, kStandardScreen, {"o6", "-- z = 1: "}, {}, 8},
      {"near DC, narrowest", near_dc, kMinimumScreen, {"o6"}, {"z = 1"}},
  };
  for (const Case& c : cases) {
    ViewOptions options;
    options.files = {"f.sos"};
    options.views = {View::PoleZero};
    const ViewSetResult r = compute_views({{"f.sos", sections(c.sections)}}, options);
    ASSERT_TRUE(r.set) << c.what;
    std::string screen;
    for (const auto& row : views_screen(*r.set, Glyphs::Ascii, c.size)) {
      for (char32_t ch : row) screen += static_cast<char>(ch);
      screen += '\n';
    }
    // Only the plot area below the frame's top holds what is looked for.
    const std::string plot = screen.substr(screen.find('\n', screen.find('\n') + 1));
    for (const std::string& s : c.shown)
      EXPECT_NE(plot.find(s), std::string::npos) << c.what << ": " << s << "\n" << screen;
    if (c.crosses >= 0) {
      EXPECT_EQ(std::count(plot.begin(), plot.end(), 'x'), c.crosses) << c.what << "\n" << screen;
    }
    for (const std::string& s : c.absent)
      EXPECT_EQ(plot.find(s), std::string::npos) << c.what << ": " << s << "\n" << screen;
  }
  // On a UTF-8 terminal the inset is framed in box-drawing lines as the plot is.
  ViewOptions options;
  options.files = {"f.sos"};
  options.views = {View::PoleZero};
  const ViewSetResult r = compute_views({{"f.sos", sections(near_dc)}}, options);
  ASSERT_TRUE(r.set);
  int corners = 0;
  int pluses = 0;
  for (const auto& row : views_screen(*r.set, Glyphs::Braille, kStandardScreen)) {
    corners += static_cast<int>(std::count(row.begin(), row.end(), U'\u2518'));
    pluses += static_cast<int>(std::count(row.begin(), row.end(), U'+'));
  }
  EXPECT_EQ(corners, 2);  // the plot's and the inset's lower right
  EXPECT_EQ(pluses, 0);
}

}  // namespace
}  // namespace graph

namespace graph {
namespace {

// The view of an FIR filter: its zeros (dsp::polynomial_roots) and N - 1
// poles at the origin.
TEST(Views, TheZerosOfAnFirFilter) {
  using C = std::complex<double>;
  Filter f = taps({1, -6, 11, -6});
  const PoleZero pz = pole_zero(f);
  EXPECT_EQ(pz.zeros.size(), 3u);
  EXPECT_EQ(pz.poles.size(), 3u);
  for (const Root& p : pz.poles) EXPECT_EQ(p.z, C(0.0, 0.0));
}

}  // namespace
}  // namespace graph

namespace graph {
namespace {

// The mask of an FIR header on h = (1/4, 1/2, 1/4), whose level is
// 20 log10 cos^2(pi f): a ripple band about 1 over 0 to 0.05 (the level
// falls to -0.215 dB at 0.05) and an attenuation band from 0.4 (-20.4 dB
// there). Each target just met or just missed decides the worst miss.
TEST(Views, TheMaskOfAnFirHeaderJudgesItsBands) {
  const auto level = [](double f) { return 20.0 * std::log10(std::pow(std::cos(std::numbers::pi * f), 2)); };
  struct Row {
    double ripple_db, attenuation_db;
    std::optional<double> miss_at;
  };
  const Row rows[] = {
      {0.5, 20.0, std::nullopt},  // -0.215 dB within 0.53 below 1, -20.4 dB under -20
      {0.1, 20.0, 0.05},          // the ripple band's lower bound is -0.101 dB
      {0.5, 30.0, 0.4},           // -20.4 dB above -30
      {0.1, 30.0, 0.4},           // the larger excess: 9.6 dB against 0.11
  };
  for (const Row& r : rows) {
    Filter f = testing::taps({0.25, 0.5, 0.25});
    f.fs = 1.0;
    f.fir_spec = dsp::FirSpec{1.0,
                              {{0.0, 0.05, 1, 1, 1, dsp::FirBand::Target::Ripple, r.ripple_db},
                               {0.1, 0.3, 1, 0, 1},  // a sloping band without a target: no mask
                               {0.4, 0.5, 0, 0, 1, dsp::FirBand::Target::Attenuation, r.attenuation_db}}};
    ViewOptions options;
    options.files = {"f.dat"};
    options.views = {View::Level};
    const ViewSetResult v = compute_views({{"f.dat", f}}, options);
    ASSERT_TRUE(v.set);
    ASSERT_EQ(v.set->masks[0].size(), 3u);  // the ripple's two bounds and the floor
    const std::optional<Miss>& miss = v.set->misses[0];
    ASSERT_EQ(miss.has_value(), r.miss_at.has_value()) << r.ripple_db << " " << r.attenuation_db;
    if (!miss) continue;
    EXPECT_NEAR(miss->frequency, *r.miss_at, 1e-12);
    EXPECT_NEAR(miss->level_db, level(*r.miss_at), 1e-9);
  }
}

// The sections of a file found by fuzzing (fuzz/corpus/sos_file_fuzz/
// runaway-search), on which the check's searches stop at their guard: a
// passband point found beyond AP = 1 dB is a miss all the same; with
// AP = 3 dB nothing is shown either way, and the caption says so rather
// than passing the file.
TEST(Views, ACheckThatCouldNotFinishIsNotProved) {
  Filter f = sections({{2.9205599850137701e204, 2.9205599850137701e-04, 1e-16, 1, -8.2804981639560393e-01, 0},
                       {1.00000002, 2, 1, 1, -1.5944277108031868, 7.4581479956848540e-01},
                       {1, 2.006, 1, 1, -1.5409579673499556, 8.9998291505621919e-01}});
  f.fs = 10000;
  for (const double ap : {1.0, 3.0}) {
    dsp::IirSpec spec;
    spec.ws = 2000, spec.wp = 1000, spec.fs = 10000, spec.as = 40, spec.ap = ap;
    f.requirements = spec;
    ViewOptions options;
    options.files = {"f"};
    options.views = {View::Level};
    const ViewSetResult r = compute_views({{"f", f}}, options);
    ASSERT_TRUE(r.set);
    ASSERT_TRUE(r.set->misses[0]) << ap;
    EXPECT_EQ(r.set->misses[0]->proved, ap == 1.0) << ap;
    const std::string caption = miss_caption("f", *r.set->misses[0], false, "rad/s");
    EXPECT_EQ(caption.rfind(ap == 1.0 ? "The response misses" : "The response is not proved to meet", 0), 0u)
        << caption;
  }
}

// The axes and the miss captions name the unit by the header's rule: Hz or
// rad/s as the header says, rad/s (the designers' default) for a .sos that
// names none, nothing for a normalised FIR header or without FS.
TEST(Views, FrequenciesAreNamedInTheHeadersUnit) {
  struct Case {
    const char* what;
    Filter filter;
    std::string unit;
  };
  Filter hz = sections({{1, 2, 1, 1, -0.5, 0.25}});
  hz.fs = 48000, hz.unit = dsp::FrequencyUnit::hertz;
  Filter rad = sections({{1, 2, 1, 1, -0.5, 0.25}});
  rad.fs = 10000;
  Filter fir = taps({0.25, 0.5, 0.25});
  fir.fs = 1;
  fir.fir_header = filter_file::FirHeader{};
  const std::vector<Case> cases = {{"Hz", hz, "Hz"},
                                   {"no unit named", rad, "rad/s"},
                                   {"normalised FIR", fir, ""},
                                   {"no FS", sections({{1, 2, 1, 1, -0.5, 0.25}}), ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(frequency_unit_word(c.filter), c.unit) << c.what;
    ViewOptions options;
    options.files = {"f"};
    options.views = {View::Level};
    const ViewSetResult r = compute_views({{"f", c.filter}}, options);
    ASSERT_TRUE(r.set) << c.what;
    const std::string& title = r.set->curves.front().plot.x_title;
    EXPECT_EQ(title.find(" in " + c.unit + " "), c.unit.empty() ? std::string::npos : 9u)
        << c.what << ": " << title;
  }
  EXPECT_EQ(miss_caption("f", Miss{-1.5, 1000}, false, "Hz"),
            "The response misses the specification: -1.5 dB at 1000 Hz");
}

}  // namespace
}  // namespace graph
