// GRAPH's views of filter files as a script sees them: the numbers of
// --csv against reference values (scipy.signal's sosfreqz, freqz,
// group_delay and sosfilt, computed once and pasted here), the options'
// usage errors, several files at once and the specification's mask.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "graph/tests/graph_run.hpp"

namespace graph {
namespace {

using console::testing::file_exists;
using console::testing::file_text;
using console::testing::write_text_file;
using graph::testing::kGraph;

class ViewProgram : public console::testing::TempDirTest {};

// GRAPH with a command line (words separated by blanks), outputs in "out"
// and "err".
int graph(const std::string& arguments) {
  return console::testing::run_process("/bin/sh", {"-c", "'" + kGraph + "' " + arguments + " > out 2> err"},
                                       "")
      .exit_status;
}

struct Csv {
  std::string header;
  std::vector<std::vector<double>> rows;
};

Csv read_csv(const std::string& file) {
  Csv csv;
  std::istringstream in(file_text(file));
  std::getline(in, csv.header);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<double> row;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ',')) row.push_back(std::stod(field));
    csv.rows.push_back(row);
  }
  return csv;
}

// A Chebyshev lowpass of order 5 as tormesk writes it: FS = 10000 rad/s,
// passband to 1000 with AP = 1 dB, stopband from 2000 with AS = 40 dB.
std::string chebyshev_sos(double as = 40.0) {
  return "# program = tormesk\n# type = lowpass\n# WS = 2000\n# WP = 1000\n# FS = 10000\n# AS = " +
         std::to_string(as) +
         "\n# AP = 1\n"
         "2.9205599850137701e-04 2.9205599850137701e-04 0 1 -8.2804981639560393e-01 0\n"
         "1 2 1 1 -1.5944277108031868e+00 7.4581479956848540e-01\n"
         "1 2 1 1 -1.5409579673499556e+00 8.9998291505621919e-01\n";
}

// An FIR filter that is not linear phase, so its delay varies; its gain
// at 0 Hz is 0.99, which the level shows as it is (-0.087 dB), not raised
// to 0 dB.
const std::string kFirDat = " 0.5\r\n 0.3\r\n 0.15\r\n 0.05\r\n -0.02\r\n 0.01\r\n";

TEST_F(ViewProgram, EveryViewAgreesWithTheReferenceNumbers) {
  struct FrequencyRow {
    int k;  // point k of 2049, at k/4096 of the sampling frequency
    double level_db, phase_deg, delay;
  };
  struct SampleRow {
    int n;
    double impulse, step;
  };
  struct Case {
    const char* file;
    std::string text;
    double top;  // half the sampling frequency on the axis
    std::vector<FrequencyRow> frequency_rows;
    std::size_t samples;
    std::vector<SampleRow> sample_rows;
  };
  const std::vector<Case> cases = {
      {"cheby.sos",
       chebyshev_sos(),
       5000.0,
       {{0, 0.0, 0.0, 7.273259108510775},
        {205, -0.33766665380863375, -116.04095217973429, 7.57899753051802},
        {410, -1.0471779772538052, -308.96385612091575, 21.31555834558817},
        {819, -50.79181509477335, -424.011550702188, 0.5611318417326543},
        {1229, -80.3067452519643, -437.07219669583213, 0.24720333685295603},
        {2047, -378.5575408921302, -449.9866234257436, 0.15219575573767097}},
       252,  // the last sample of at least 1e-6 of the peak is n = 251
       {{0, 0.000292055998501377, 0.000292055998501377},
        {1, 0.0026178251033631183, 0.002909881101864495},
        {5, 0.1134263483007007, 0.22720998569604053},
        {10, 0.1166770208802465, 1.0576889524063504},
        {30, 0.017463490403569867, 1.0244493059722615},
        {100, 0.0005692229491578479, 1.0002936429160814},
        {251, 1.9982180928983844e-07, 1.000000046624564}}},
      {"fir.dat",
       kFirDat,
       0.5,
       {{0, -0.08729610804900176, 0.0, 0.7272727272727273},
        {205, -0.41142185999370356, -12.873007259603204, 0.6895034679197906},
        {410, -1.345740319795896, -24.485619853545302, 0.5919164681755686},
        {819, -4.934799433506061, -39.86844415366168, 0.1757894819876431},
        {1229, -9.268704848287754, -25.601948230454266, -0.8261741141047674},
        {2047, -11.37268647510191, -0.09114509004932227, -1.03701166640806}},
       6,
       {{0, 0.5, 0.5}, {1, 0.3, 0.8}, {3, 0.05, 1.0}, {5, 0.01, 0.99}}},
  };
  for (const Case& c : cases) {
    write_text_file(c.file, c.text);
    ASSERT_EQ(
        graph("--floor -400 --view level --view phase --view delay --view impulse --view step --csv R " +
              std::string(c.file)),
        0)
        << c.file << ": " << file_text("err");
    const Csv level = read_csv("R.level.csv");
    const Csv phase = read_csv("R.phase.csv");
    const Csv delay = read_csv("R.delay.csv");
    EXPECT_EQ(level.header, "frequency," + std::string(c.file));
    ASSERT_EQ(level.rows.size(), 2049u) << c.file;
    EXPECT_EQ(level.rows.back()[0], c.top) << c.file;
    for (const FrequencyRow& r : c.frequency_rows) {
      const auto k = static_cast<std::size_t>(r.k);
      EXPECT_NEAR(level.rows[k][0], c.top * r.k / 2048.0, 1e-9 * c.top) << c.file << " k " << r.k;
      EXPECT_NEAR(level.rows[k][1], r.level_db, 1e-9) << c.file << " k " << r.k;
      EXPECT_NEAR(phase.rows[k][1], r.phase_deg, 1e-9) << c.file << " k " << r.k;
      EXPECT_NEAR(delay.rows[k][1], r.delay, 1e-6 * std::fabs(r.delay)) << c.file << " k " << r.k;
    }
    const Csv impulse = read_csv("R.impulse.csv");
    const Csv step = read_csv("R.step.csv");
    EXPECT_EQ(impulse.header, "sample," + std::string(c.file));
    EXPECT_EQ(impulse.rows.size(), c.samples) << c.file;
    ASSERT_EQ(step.rows.size(), c.samples) << c.file;
    for (const SampleRow& r : c.sample_rows) {
      const auto n = static_cast<std::size_t>(r.n);
      EXPECT_EQ(impulse.rows[n][0], r.n);
      EXPECT_NEAR(impulse.rows[n][1], r.impulse, 1e-12 * std::fabs(r.impulse) + 1e-15)
          << c.file << " n " << r.n;
      EXPECT_NEAR(step.rows[n][1], r.step, 1e-12 * std::fabs(r.step) + 1e-15) << c.file << " n " << r.n;
    }
  }
}

// An elliptic lowpass of order 14 as iirdesign writes it (FS = 48000 Hz,
// passband to 50 Hz with AP = 0.1 dB, stopband from 60 Hz with AS = 120
// dB): every pole within 0.004 of z = 1, a delay of thousands of samples.
const std::string kNarrowEllipticSos =
    "# type = lowpass\n# WS = 60\n# WP = 50\n# FS = 48000\n# AS = 120\n# AP = 0.1\n"
    "9.9534957926316804e-07 -1.9883106634496901e-06 9.9534957926316804e-07 1 -1.9966862109577461 "
    "9.9669008391524394e-01\n"
    "1 -1.9997030997201337 1 1 -1.9971996227727318 9.9721055438404638e-01\n"
    "1 -1.9998703745884092 1 1 -1.9979457003297525 9.9796682021102712e-01\n"
    "1 -1.9999152618101663 1 1 -1.9986442767760353 9.9867475826353735e-01\n"
    "1 -1.9999325196756712 1 1 -1.9991777621055073 9.9921502685525376e-01\n"
    "1 -1.9999400265968774 1 1 -1.9995547920310992 9.9959617299188286e-01\n"
    "1 -1.9999429637773742 1 1 -1.9998332706111088 9.9987654566100315e-01\n";

// Near z = 1 the delay is checked against a 50-digit evaluation of the
// same sections (scipy's group_delay strays by up to 4e-5 there), the
// level against sosfreqz, the impulse against sosfilt; it has not decayed
// within the 8192 samples drawn.
TEST_F(ViewProgram, AHighOrderEllipticNearZeroHertz) {
  write_text_file("narrow.sos", kNarrowEllipticSos);
  ASSERT_EQ(graph("--range 0,60 --floor -200 --view level --view delay --view impulse --csv N narrow.sos"), 0)
      << file_text("err");
  struct Row {
    int k;  // point k of 2049, at 60 k / 2048 Hz
    double level_db, delay;
  };
  const std::vector<Row> rows = {
      {0, -0.0999999999996077, 1283.2165448532065},     {512, -0.09998548535576898, 1390.313668161282},
      {1024, -0.06747208719817248, 1873.9425824249163}, {1536, -0.037812542183536024, 4448.8169804362318},
      {1707, -0.11715812138909756, 18397.782997187394}, {2048, -121.61474985138794, 581.78110013707791},
  };
  const Csv level = read_csv("N.level.csv");
  const Csv delay = read_csv("N.delay.csv");
  ASSERT_EQ(delay.rows.size(), 2049u);
  for (const Row& r : rows) {
    const auto k = static_cast<std::size_t>(r.k);
    EXPECT_NEAR(level.rows[k][0], 60.0 * r.k / 2048.0, 1e-9) << r.k;
    EXPECT_NEAR(level.rows[k][1], r.level_db, 1e-8) << r.k;
    EXPECT_NEAR(delay.rows[k][1], r.delay, 1e-9 * r.delay) << r.k;
  }
  const Csv impulse = read_csv("N.impulse.csv");
  ASSERT_EQ(impulse.rows.size(), 8192u);
  const std::vector<std::pair<int, double>> samples = {{0, 9.95349579263168e-07},
                                                       {1, -7.826390050929092e-09},
                                                       {1000, 0.0005101361794625807},
                                                       {8191, 0.00018344685722448495}};
  for (const auto& [n, h] : samples) {
    EXPECT_NEAR(impulse.rows[static_cast<std::size_t>(n)][1], h, 1e-12 * std::fabs(h)) << n;
  }
}

// The floor is for the drawing: the level's CSV keeps the true values
// below it.
TEST_F(ViewProgram, TheLevelCsvHoldsTheLevelBelowTheFloor) {
  write_text_file("narrow.sos", kNarrowEllipticSos);
  ASSERT_EQ(graph("--range 0,60 --view level --csv D narrow.sos"), 0) << file_text("err");
  const Csv level = read_csv("D.level.csv");
  ASSERT_EQ(level.rows.size(), 2049u);
  EXPECT_NEAR(level.rows[2048][1], -121.61474985138794, 1e-8);
}

// The linear magnitude is the level's, and --samples sets how many samples
// the impulse and step views run, past the decay or short of it.
TEST_F(ViewProgram, MagnitudeAndSamples) {
  write_text_file("f.sos", chebyshev_sos());
  ASSERT_EQ(graph("--view level --view magnitude --view impulse --view step --samples 40 --csv M f.sos"), 0)
      << file_text("err");
  const Csv level = read_csv("M.level.csv");
  const Csv magnitude = read_csv("M.magnitude.csv");
  ASSERT_EQ(magnitude.rows.size(), level.rows.size());
  for (std::size_t k = 0; k < level.rows.size(); k += 97)
    EXPECT_NEAR(magnitude.rows[k][1], std::pow(10.0, level.rows[k][1] / 20.0), 1e-12) << k;
  EXPECT_EQ(read_csv("M.impulse.csv").rows.size(), 40u);
  EXPECT_EQ(read_csv("M.step.csv").rows.size(), 40u);
  ASSERT_EQ(graph("--view impulse --samples 3000 --csv L f.sos"), 0) << file_text("err");
  EXPECT_EQ(read_csv("L.impulse.csv").rows.size(), 3000u);
}

TEST_F(ViewProgram, BadOptionsAreUsageErrorsThatNameTheOption) {
  write_text_file("f.sos", chebyshev_sos());
  struct Case {
    std::string arguments;
    std::string named;  // in the message
  };
  const std::vector<Case> cases = {
      {"--view bode f.sos", "--view"},
      {"--view f.sos", "--view"},
      {"--floor 5 f.sos", "--floor"},
      {"--floor deep f.sos", "--floor"},
      {"--floor nan f.sos", "--floor: a level from -400 to -1 dB expected, not \"nan\""},
      {"--samples 0 f.sos", "--samples: a whole number of samples from 1 to 1000000"},
      {"--samples 2.5 f.sos", "--samples"},
      {"--view impulse --view step --range 0,100 f.sos",
       "--range: sets the frequencies of the frequency views"},
      {"--floor -inf f.sos", "--floor"},
      {"--range 3000,1000 f.sos", "--range"},
      {"--range 1000 f.sos", "--range"},
      {"--range 0,6000 f.sos", "--range: 6000 lies beyond half the sampling frequency (5000)"},
      {"--range 0,100 --passband f.sos", "--range"},
      {"--csv", "--csv"},
      {"--colour f.sos", "--colour"},
      {"--view level LINPLOT", "LINPLOT: not a filter file"},
      {"f.sos LINPLOT", "LINPLOT: not a filter file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(graph(c.arguments + " --csv C"), 2) << c.arguments;
    EXPECT_NE(file_text("err").find(c.named), std::string::npos) << c.arguments << ": " << file_text("err");
    EXPECT_NE(file_text("err").find("usage: GRAPH"), std::string::npos) << c.arguments;
    EXPECT_EQ(file_text("out"), "") << c.arguments;
    EXPECT_FALSE(file_exists("f.sos.svg")) << c.arguments;
    EXPECT_FALSE(file_exists("C.level.csv")) << c.arguments;
  }
  // A file that cannot give what is asked is bad input, not a usage error.
  write_text_file("plain.sos", "1 2 1 1 -0.5 0.25\n");
  EXPECT_EQ(graph("--passband plain.sos"), 1);
  EXPECT_NE(file_text("err").find("--passband: the header of plain.sos gives no passband edges"),
            std::string::npos)
      << file_text("err");
  EXPECT_FALSE(file_exists("plain.sos.svg"));
}

TEST_F(ViewProgram, SeveralFilesAreOverlaidWithTheirNames) {
  write_text_file("a.sos", chebyshev_sos());
  write_text_file("b.dat", kFirDat);
  ASSERT_EQ(graph("--view delay --view polezero --csv S a.sos b.dat"), 0) << file_text("err");
  const std::string svg = file_text("a.sos.svg");           // after the first file
  EXPECT_NE(svg.find(">a.sos</text>"), std::string::npos);  // the legend
  EXPECT_NE(svg.find(">b.dat</text>"), std::string::npos);
  EXPECT_NE(svg.find("stroke=\"#d07000\""), std::string::npos);  // the second file's colour
  // Without a common FS the axis is normalised; every file has its column.
  const Csv delay = read_csv("S.delay.csv");
  EXPECT_EQ(delay.header, "frequency,a.sos,b.dat");
  ASSERT_EQ(delay.rows.size(), 2049u);
  EXPECT_EQ(delay.rows.back()[0], 0.5);
  EXPECT_NEAR(delay.rows[205][1], 7.57899753051802, 1e-6 * 7.6);
  EXPECT_NEAR(delay.rows[205][2], 0.6895034679197906, 1e-6);
  const std::string roots = file_text("S.polezero.csv");
  EXPECT_EQ(roots.substr(0, roots.find('\n')), "file,kind,re,im");
  EXPECT_NE(roots.find("\na.sos,pole,0.8280498163956039,0\n"), std::string::npos) << roots;
  EXPECT_NE(roots.find("\na.sos,zero,-1,0\n"), std::string::npos) << roots;

  ASSERT_EQ(graph("--output both.svg a.sos b.dat"), 0) << file_text("err");
  EXPECT_TRUE(file_exists("both.svg"));
  EXPECT_NE(file_text("out").find("a.sos *, b.dat +: level in dB"), std::string::npos) << file_text("out");
}

TEST_F(ViewProgram, TheMaskShowsWhereTheResponseMissesTheSpecification) {
  write_text_file("met.sos", chebyshev_sos(40.0));
  write_text_file("missed.sos", chebyshev_sos(60.0));  // the design reaches only 50.8 dB at the edge
  write_text_file("twin.sos", chebyshev_sos(40.0));
  write_text_file("narrow.sos", kNarrowEllipticSos);  // 120 dB, deeper than the floor
  // The design in 16-bit words, as coefgen writes it: 0.0046 dB of gain at
  // 0 Hz, 1.005 dB below that at the passband edge (-1.0004 dB itself),
  // held against an AP of 0.994 dB: a miss beyond the 0.01 dB tolerance
  // from the peak, none from 0 dB.
  write_text_file(
      "q15.sos",
      "# type = lowpass\n# WS = 2000\n# WP = 1000\n# FS = 10000\n# AS = 40\n# AP = 0.994\n"
      "0.08599853515625 0.08599853515625 0 1 -0.82806396484375 0\n"
      "0.037841796875 0.07568359375 0.037841796875 1 -1.59442138671875 0.74578857421875\n"
      "0.08978271484375 0.17950439453125 0.08978271484375 1 -1.54095458984375 0.89996337890625\n");
  // The design with its gain lowered by 10 %: the same ripple and depth.
  std::string quieter = chebyshev_sos(40.0);
  quieter.replace(quieter.find("2.9205599850137701e-04 2.9205599850137701e-04"), 45,
                  "2.6285039865123931e-04 2.6285039865123931e-04");
  write_text_file("quieter.sos", quieter);
  struct Case {
    std::string arguments;
    std::string svg;
    int masks;                          // shaded bands: each different specification once
    std::vector<std::string> captions;  // empty: none
  };
  const std::vector<Case> cases = {
      {"met.sos", "met.sos.svg", 2, {}},
      {"missed.sos",
       "missed.sos.svg",
       2,
       {"The response misses the specification: -50.807 dB at 2000 rad/s"}},
      {"met.sos missed.sos",
       "met.sos.svg",
       4,
       {"missed.sos: The response misses the specification: -50.807 dB at 2000 rad/s"}},
      {"met.sos twin.sos", "met.sos.svg", 2, {}},
      {"narrow.sos", "narrow.sos.svg", 2, {}},
      {"q15.sos", "q15.sos.svg", 2, {"The response misses the specification: -1.005 dB at 1000 rad/s"}},
      {"quieter.sos", "quieter.sos.svg", 2, {}},
  };
  const auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  for (const Case& c : cases) {
    ASSERT_EQ(graph(c.arguments), 0) << c.arguments << ": " << file_text("err");
    const std::string svg = file_text(c.svg);
    EXPECT_EQ(count(svg, "<rect class=\"mask\""), c.masks) << c.arguments;
    EXPECT_EQ(count(svg, "misses the specification"), static_cast<int>(c.captions.size())) << c.arguments;
    for (const std::string& caption : c.captions)
      EXPECT_NE(svg.find(caption), std::string::npos) << c.arguments;
    EXPECT_EQ(count(svg, "<polyline class=\"miss\"") > 0, !c.captions.empty()) << c.arguments;
    // The screen says it too, under a plot shortened to keep 24 lines.
    const std::string screen = file_text("out");
    for (const std::string& caption : c.captions)
      EXPECT_NE(screen.find("\n" + caption + "\n"), std::string::npos) << c.arguments << "\n" << screen;
    EXPECT_EQ(count(screen, "\n"), 24) << c.arguments;
  }
  // The passband zoom: the axis fits the 1 dB ripple.
  ASSERT_EQ(graph("--passband --csv P met.sos"), 0) << file_text("err");
  const Csv level = read_csv("P.level.csv");
  EXPECT_EQ(level.rows.front()[0], 0.0);
  EXPECT_EQ(level.rows.back()[0], 1000.0);
  EXPECT_NE(file_text("out").find("  -1.0 +"), std::string::npos) << file_text("out");
}

// A decade axis: points evenly in log f from the range's start (or three
// decades below the top), ticks at the decades on the screen.
TEST_F(ViewProgram, TheLogarithmicAxisSpansDecades) {
  write_text_file("f.sos", chebyshev_sos());
  struct Case {
    std::string arguments;
    double first, last;
  };
  const std::vector<Case> cases = {
      {"--log-frequency --range 10,5000", 10.0, 5000.0},
      {"--log-frequency", 5.0, 5000.0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(graph(c.arguments + " --view delay --csv L f.sos"), 0) << c.arguments << file_text("err");
    const Csv delay = read_csv("L.delay.csv");
    ASSERT_EQ(delay.rows.size(), 2049u) << c.arguments;
    EXPECT_EQ(delay.rows.front()[0], c.first) << c.arguments;
    EXPECT_EQ(delay.rows.back()[0], c.last) << c.arguments;
    const double ratio = delay.rows[1][0] / delay.rows[0][0];
    EXPECT_NEAR(delay.rows[1025][0] / delay.rows[1024][0], ratio, 1e-12) << c.arguments;
    const std::string screen = file_text("out");
    for (const char* label : {" 10 ", " 100 ", " 1000"})
      EXPECT_NE(screen.find(label), std::string::npos) << c.arguments << ": " << label << "\n" << screen;
  }
}

}  // namespace
}  // namespace graph
