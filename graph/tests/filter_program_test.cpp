// GRAPH on designed filters: "GRAPH FILE.sos" and "GRAPH FILE.dat" draw the
// level of the filter's response and write FILE.sos.svg or FILE.dat.svg.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "graph/tests/graph_run.hpp"
#include "graph/tests/textbook_filters.hpp"

namespace graph {
namespace {

using console::testing::file_exists;
using console::testing::file_text;
using console::testing::write_text_file;

using graph::testing::run_graph;

// The tests name their files relative to the current folder and need it free of leftovers:
// create_symlink and mkfifo fail on a name that exists, and an old SVG would spoil the checks that
// none was written.
class FilterProgram : public console::testing::TempDirTest {};

// The level curve of the SVG in dB, from the polyline's y coordinates and
// those of the axis labels 0 and -100 (each 4 px below its tick).
std::vector<double> plotted_levels(const std::string& svg) {
  // Stays empty when the SVG has no polyline, which the caller's check on the number of points
  // then reports.
  std::vector<double> db;
  const auto label_y = [&](const std::string& label) {
    for (std::size_t at = svg.find("<text class=\"ylabel\""); at != std::string::npos;
         at = svg.find("<text class=\"ylabel\"", at + 1)) {
      const std::size_t end = svg.find("</text>", at);
      // The ">" that closes the opening tag is compared along with the label, so that the whole
      // text must match: "0" is not found at the end of "-100".
      if (svg.compare(end - label.size() - 1, label.size() + 1, ">" + label) != 0) continue;
      // Skips the three characters of y=" and lets stod stop at the closing quote.
      return std::stod(svg.substr(svg.find("y=\"", at) + 3)) - 4.0;
    }
    return 0.0;
  };
  // Two labels 100 dB apart fix the scale, so the test needs no knowledge of the plot's margins or
  // height.
  const double top = label_y("0");
  const double bottom = label_y("-100");
  const std::size_t at = svg.find("<polyline");
  if (at == std::string::npos) return db;
  // 8 is the length of points=" including the quote.
  const std::size_t from = svg.find("points=\"", at) + 8;
  std::istringstream in(svg.substr(from, svg.find('"', from) - from));
  std::string pair;
  // Pairs are "x,y" separated by blanks, and only y is used. SVG y grows downwards, hence the
  // minus sign: with 0 dB at y = 50 and -100 dB at y = 250, a point at y = 100 gives -(100 - 50) *
  // 100 / 200 = -25 dB.
  while (in >> pair)
    db.push_back(-(std::stod(pair.substr(pair.find(',') + 1)) - top) * 100.0 / (bottom - top));
  return db;
}

TEST_F(FilterProgram, TextbookDesignsAreDrawnWithTheirLevels) {
  using namespace testing;
  const std::vector<double> fir = hamming_lowpass(15, 0.2);

  struct Case {
    const char* file;
    std::string text;
    double (*expected_db)(const std::vector<double>&, double);  // at normalised f
    std::vector<std::string> on_screen;
  };
  const std::vector<Case> cases = {
      {"lowpass.sos",
       sos_text("# selvani design 1\n# Butterworth lowpass\n# FS = 10000\n", butterworth_lowpass(4, 0.1)),
       [](const std::vector<double>&, double f) { return butterworth_lowpass_db(4, 0.1, f); },
       {"lowpass.sos: Butterworth lowpass, order 4 (2 sections)", "5000", "frequency in rad/s (FS = 10000)"}},
      {"bandstop.sos",
       sos_text("# bandstop, no sampling frequency\n", butterworth_bandstop(4, 0.15, 0.3)),
       [](const std::vector<double>&, double f) { return butterworth_bandstop_db(4, 0.15, 0.3, f); },
       {"bandstop.sos: bandstop, order 8 (4 sections)", "0.5", "normalised frequency (f/fs)"}},
      // The designers' header gives the prototype's order: both are named.
      {"band.sos",
       sos_text("# bandstop of a designer\n# order = 4\n", butterworth_bandstop(4, 0.15, 0.3)),
       [](const std::vector<double>&, double f) { return butterworth_bandstop_db(4, 0.15, 0.3, f); },
       {"band.sos: bandstop, filter order 8 (prototype order 4, 4 sections)"}},
      {"filter.dat",
       dat_text(fir),
       [](const std::vector<double>& h, double f) { return 20.0 * std::log10(symmetric_magnitude(h, f)); },
       {"filter.dat: FIR filter, order 30 (31 coefficients)", "normalised frequency (f/fs)"}},
  };
  for (const Case& c : cases) {
    write_text_file(c.file, c.text);
    ASSERT_EQ(run_graph(c.file), 0) << c.file << ": " << file_text("err");
    const std::string out = file_text("out");
    for (const std::string& s : c.on_screen) EXPECT_NE(out.find(s), std::string::npos) << c.file << ": " << s;
    const std::vector<double> db = plotted_levels(file_text(std::string(c.file) + ".svg"));
    ASSERT_GE(db.size(), 2048u) << c.file;
    ASSERT_EQ(db.size() % 2, 1u) << c.file;  // both ends, evenly spaced
    const double last = static_cast<double>(db.size() - 1);
    // Passband, edges, transition band, stopband, near the floor and at it.
    for (double near : {0.0, 0.05, 0.1, 0.15, 0.2, 0.22, 0.25, 0.3, 0.35, 0.45, 0.5}) {
      const auto k = static_cast<std::size_t>(std::lround(near * 2 * last));
      const double f = static_cast<double>(k) / (2 * last);
      const double expected = c.expected_db(fir, f);
      // The SVG keeps two decimals of a pixel: 0.0014 dB.
      EXPECT_NEAR(db[k], std::max(expected, -100.0), 0.005) << c.file << " at f = " << f;
    }
  }
}

TEST_F(FilterProgram, BadFilesGiveTheFileAndLineStatusOneAndNoSvg) {
  auto rows = [](int n, const std::string& row) {
    std::string text;
    for (int i = 0; i < n; ++i) text += row;
    return text;
  };
  struct Case {
    const char* file;
    std::string text;  // empty: no file; "/dev/zero": a link to it; "(folder)", "(fifo)": one
    std::string fault;
  };
  const std::string row = "1 2 1 1 -0.5 0.25\n";
  const std::vector<Case> cases = {
      {"gone.sos", "", "gone.sos: cannot be opened"},
      {"gone.dat", "", "gone.dat: cannot be opened"},
      {"five.sos", "# FS = 8000\n" + row + "1 2 1 1 -0.5\n", "five.sos: line 3 holds 5 fields"},
      {"seven.sos", row + "1 2 1 1 -0.5 0.25 0\n", "seven.sos: line 2 holds 7 fields"},
      {"word.sos", "1 2 x 1 -0.5 0.25\n", "word.sos: line 1 field 3 is not a number"},
      {"a0.sos", row + row + "1 2 1 0 -0.5 0.25\n", "a0.sos: line 3 has a0 = 0"},
      {"inf.sos", "1 2 1 1 -0.5 inf\n", "inf.sos: line 1 field 6 is not finite"},
      {"huge.sos", "1 2 1e999 1 -0.5 0.25\n", "huge.sos: line 1 field 3 is not finite"},
      {"nan.dat", "   1.000000E-001\r\n  nan\r\n", "nan.dat: line 2 holds a value that is not finite"},
      {"word.dat", "   1.000000E-001\r\n   1.0 2.0\r\n", "word.dat: line 2 is not a number"},
      {"empty.sos", "# only a header\n# FS = 10000\n", "empty.sos: holds no sections"},
      {"empty.dat", "\r\n", "empty.dat: holds no coefficients"},
      {"long.sos", rows(201, row), "long.sos: more than 200 sections (line 201"},
      {"long.dat", rows(131073, "1e-3\n"), "long.dat: more than 131072 coefficients (line 131073"},
      {"zero.sos", "/dev/zero", "zero.sos: is a device, not a regular file"},
      {"zero.dat", "/dev/zero", "zero.dat: is a device, not a regular file"},
      {"folder.sos", "(folder)", "folder.sos: is a folder, not a file"},
      {"fifo.sos", "(fifo)", "fifo.sos: is a FIFO, not a regular file"},
      {"fifo.dat", "(fifo)", "fifo.dat: is a FIFO, not a regular file"},
      {"wide.sos", std::string(300000, '1'), "wide.sos: line 1 is longer than 1024 characters"},
      {"wide.dat", std::string(9000000, '\n'), "wide.dat: longer than 8454144 bytes"},
      // Values whose plot would overflow (an axis rounded out past the
      // largest double, a sum of taps) are refused.
      {"big.dat", " 0.0\n 1.6E+308\n", "big.dat: line 2 holds a value too large to be plotted"},
      {"big.sos", "1 2 1 1 -0.5 -1.6E+308\n", "big.sos: line 1 field 6 is too large to be plotted"},
      // Bytes of the file reach the message escaped: no terminal control.
      {"escape.dat", "\x1b]0;owned\x07\n", "escape.dat: line 1 is not a number: \"\\x1B]0;owned\\x07\""},
  };
  for (const Case& c : cases) {
    if (c.text == "/dev/zero") {
      std::filesystem::create_symlink("/dev/zero", c.file);
    } else if (c.text == "(folder)") {
      std::filesystem::create_directory(c.file);
    } else if (c.text == "(fifo)") {
      ASSERT_EQ(mkfifo(c.file, 0666), 0);
    } else if (!c.text.empty()) {
      write_text_file(c.file, c.text);
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run_graph(c.file), 1) << c.file;
    // Refused at once; the two files at the reader's size limits are read
    // whole first (several megabytes, slower under the sanitizers).
    const auto bound = c.text.size() > 1000000 ? std::chrono::seconds(5) : std::chrono::seconds(1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, bound) << c.file;
    const std::string err = file_text("err");
    EXPECT_NE(err.find("GRAPH: " + c.fault), std::string::npos) << c.file << ": " << err;
    EXPECT_NE(err.find(std::string(c.file) + ".svg not written"), std::string::npos) << c.file;
    EXPECT_FALSE(file_exists(std::string(c.file) + ".svg")) << c.file;
    EXPECT_EQ(file_text("out"), "") << c.file;
  }
}

// A plot data file that is a device without end, as the designers start
// GRAPH on it: refused as bad data at once, in bounded memory.
TEST_F(FilterProgram, EndlessPlotDataIsRefusedAtOnce) {
  // The argument X has no filter ending, so it is a plot name: GRAPH reads X.DAT, and its picture
  // would be X.svg, not X.DAT.svg.
  std::filesystem::create_symlink("/dev/zero", "X.DAT");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run_graph("X"), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_NE(file_text("err").find("GRAPH: X.DAT: is a device, not a regular file"), std::string::npos)
      << file_text("err");
  EXPECT_FALSE(file_exists("X.svg"));
}

}  // namespace
}  // namespace graph
