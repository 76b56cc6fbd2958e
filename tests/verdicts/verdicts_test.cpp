// iirdesign's verdict on each design of a table, and GRAPH's mask of the
// filter.sos it wrote: a miss on the screen exactly where the program
// warned, at the same worst level. The table has designs of every
// prototype and band type, near 0 and FS/2 (sound, missed and raised),
// and orders given too low.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "graph/filter_file.hpp"
#include "graph/view_set.hpp"

namespace {

using console::testing::TempDirTest;

// Fields are kept as text and passed to the program unchanged, so the digits written here are
// exactly those it parses. A band type with two edges puts both in one string, separated by a
// comma.
struct Design {
  const char* prototype;
  const char* type;
  const char* ws;
  const char* wp;
  const char* fs;
  const char* as;
  const char* ap;
  const char* order;  // empty: the minimum
};

const Design kDesigns[] = {
    {"butterworth", "lowpass", "2000", "1000", "10000", "40", "1", ""},
    {"chebyshev1", "highpass", "1000", "2000", "10000", "60", "0.5", ""},
    {"chebyshev2", "bandpass", "1000,4000", "1500,3000", "20000", "60", "0.5", ""},
    {"elliptic", "bandstop", "1690,1910", "1680,1920", "10000", "150", "0.01", ""},
    {"bessel", "lowpass", "3000", "1000", "10000", "30", "3", ""},
    {"elliptic", "lowpass", "2000", "1000", "10000", "40", "1", "2"},
    {"chebyshev2", "bandstop", "1500,3000", "1000,4000", "20000", "80", "0.1", "3"},
    // Near 0 and FS/2, in Hz.
    {"butterworth", "lowpass", "24", "20", "48000", "120", "0.1", ""},
    {"butterworth", "lowpass", "2.4", "2", "48000", "120", "0.1", ""},
    {"chebyshev1", "bandstop", "0.008814741907211474,0.008882127424639261",
     "0.004486520220617717,0.00888435573718983", "8316.69", "102.1", "0.1983", ""},
    {"elliptic", "highpass", "2.877844797797397e-06", "2.8788534244715205e-06", "1.03144", "142.83", "0.3163",
     ""},
    {"chebyshev2", "bandpass", "0.007567968231315469,0.013400008172279534",
     "0.00757050311362355,0.007638914742325561", "1721.99", "119.19", "1.467", ""},
    {"chebyshev1", "bandpass", "0.8656002812017085,1.2370395160749301",
     "0.8661891339639637,0.8700188803488819", "2.47408", "112.92", "0.1971", "20"},
    {"elliptic", "highpass", "2.907150982663879e-07", "3.0388490226832621e-07", "1", "42.830864390919217",
     "0.082725879933510757", ""},
    {"chebyshev1", "lowpass", "0.49999986399806273", "0.49999983445656404", "1", "123.09018665613692",
     "0.012354219542657368", ""},
    {"chebyshev2", "lowpass", "25258.555578036197", "25252.626916849295", "50518.0", "63.205", "0.002717",
     ""},
};

// The test reads filter.sos by a relative name, so it and the program must share a current
// directory.
class Verdicts : public TempDirTest {};

TEST_F(Verdicts, GraphsMaskMissesWhereTheProgramWarnedAtTheSameLevel) {
  int missed = 0;
  for (const Design& d : kDesigns) {
    std::vector<std::string> arguments{"--prototype", d.prototype, "--type", d.type, "--ws",  d.ws,
                                       "--wp",        d.wp,        "--fs",   d.fs,   "--as",  d.as,
                                       "--ap",        d.ap,        "--unit", "hz",   "--json"};
    // An empty string's first character is the terminator, so --order is left out and the program
    // picks the order itself.
    if (*d.order) arguments.insert(arguments.end(), {"--order", d.order});
    const std::string what = std::string(d.prototype) + " " + d.type + " " + d.ws + " " + d.wp;
    const auto run = console::testing::run_process(console::testing::program_path("iirdesign"), arguments, "",
                                                   "/nonexistent");
    // A missed specification must still exit with 0; the verdict is taken from the JSON alone. A
    // failed ASSERT ends the whole test, leaving later rows unchecked.
    ASSERT_EQ(run.exit_status, 0) << what << "\n" << run.output;
    // Text may precede the JSON, so parsing starts at the first brace; that text must not contain
    // one. With no brace at all, substr throws.
    const auto document = nlohmann::json::parse(run.output.substr(run.output.find('{')));
    const auto& check = document["checks"]["sections"];
    ASSERT_TRUE(check["stable"].get<bool>()) << what;
    // The program's worst excess over AP or AS, among the bands it missed.
    bool met = true;
    // Starting at minus infinity lets the first missed band be taken even if its excess rounds to
    // zero or below.
    double worst_level = 0.0, worst_excess = -INFINITY;
    for (const auto& band : check["bands"]) {
      if (band["met"].get<bool>()) continue;
      met = false;
      const double attenuation = band["attenuation_db"].get<double>();
      const bool passband = band["band"] == "passband";
      // Both excesses are positive for a miss, which makes the two kinds of band comparable. With
      // AP 1 and AS 40, a passband attenuation of 1.2 dB exceeds by 0.2 and a stopband one of 25
      // dB falls short by 15, so the stopband wins and the worst level is -25 dB.
      const double excess = passband ? attenuation - std::stod(d.ap) : std::stod(d.as) - attenuation;
      if (excess > worst_excess) worst_excess = excess, worst_level = -attenuation;
    }

    const graph::FilterRead read = graph::read_filter_file("filter.sos", graph::FilterFileKind::Sections);
    ASSERT_TRUE(read.ok) << read.error;
    graph::ViewOptions options;
    options.files = {"filter.sos"};
    options.views = {graph::View::Level};
    options.floor_db = -200.0;  // below every AS, so the caption gives the level itself
    const graph::ViewSetResult views = graph::compute_views({{"filter.sos", read.filter}}, options);
    ASSERT_TRUE(views.set) << views.error;
    const std::optional<graph::Miss>& miss = views.set->misses.front();
    // This fails in both directions: a miss on the mask without a warning, and a warning without a
    // miss.
    EXPECT_EQ(miss.has_value(), !met) << what;
    // The levels are compared only when both sides report a miss; otherwise one of them has no
    // value to compare.
    if (miss && !met) {
      EXPECT_NEAR(miss->level_db, worst_level, 1e-3) << what;
      ++missed;
    }
  }
  // Without this floor, a table whose designs all met their targets would pass with no level ever
  // compared.
  EXPECT_GE(missed, 4);
}

}  // namespace
