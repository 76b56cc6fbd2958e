// Each C header coefgen writes, compiled with a small cascade in plain C
// (cascade_driver.c) that filters an impulse and a sine sweep in the
// format's arithmetic: its output must match the filter as coefgen says it
// quantized it within the rounding of that arithmetic, and the unquantized
// filter within that and the effect of the coefficients' quantization.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "coefgen/cascade.hpp"
#include "coefgen/program.hpp"
#include "coefgen/tests/fixtures.hpp"
#include "console/tests/test_support.hpp"
#include "filter_file/reader.hpp"

namespace coefgen {
namespace {

using console::testing::write_text_file;

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

Coefficients read(const std::string& name) {
  const filter_file::FilterRead r = filter_file::read_filter_file(name, filter_file::filter_file_kind(name));
  EXPECT_TRUE(r.ok) << r.error;
  return from_filter(r.filter);
}

// The output of the filter in double, and for each section (or the FIR
// sum) the largest sum of the magnitudes of the terms of one output.
struct Filtered {
  std::vector<double> y;
  std::vector<double> term_sums;
};

Filtered filter(const Coefficients& c, const std::vector<double>& x) {
  Filtered f{x, {}};
  if (!c.iir) {
    double largest = 0.0;
    std::vector<double> y(x.size(), 0.0);
    for (std::size_t n = 0; n < x.size(); ++n) {
      double magnitude = 0.0;
      for (std::size_t k = 0; k < c.taps.size() && k <= n; ++k) {
        y[n] += c.taps[k] * x[n - k];
        magnitude += std::fabs(c.taps[k] * x[n - k]);
      }
      largest = std::max(largest, magnitude);
    }
    f.y = y;
    f.term_sums.push_back(largest);
    return f;
  }
  for (const Biquad& s : c.sections) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, largest = 0;
    for (double& v : f.y) {
      const double terms[] = {s.b[0] * v, s.b[1] * x1, s.b[2] * x2, s.a[0] * y1, s.a[1] * y2};
      const double y = terms[0] + terms[1] + terms[2] - terms[3] - terms[4];
      double magnitude = 0.0;
      for (const double t : terms) magnitude += std::fabs(t);
      largest = std::max(largest, magnitude);
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = y;
      v = y;
    }
    f.term_sums.push_back(largest);
  }
  return f;
}

double l1(const std::vector<double>& h) {
  double sum = 0.0;
  for (const double v : h) sum += std::fabs(v);
  return sum;
}

// The sum over the cascade's stages of the error one output of the stage
// may carry (`error(k)`) times the gain from there to the filter's output:
// the stage's own recursion, then the stages after it.
template <typename Error>
double arithmetic_bound(const Coefficients& q, std::size_t length, Error error) {
  if (!q.iir) return error(0);
  double bound = 0.0;
  for (std::size_t k = 0; k < q.sections.size(); ++k) {
    std::vector<Biquad> path{Biquad{{1.0, 0.0, 0.0}, q.sections[k].a}};
    path.insert(path.end(), q.sections.begin() + static_cast<std::ptrdiff_t>(k) + 1, q.sections.end());
    bound += error(k) * l1(impulse_response(path, path.size(), length));
  }
  return bound;
}

std::vector<double> impulse(const Coefficients& c, std::size_t length) {
  if (c.iir) return impulse_response(c.sections, c.sections.size(), length);
  std::vector<double> h(length, 0.0);
  std::copy_n(c.taps.begin(), std::min(length, c.taps.size()), h.begin());
  return h;
}

struct Case {
  const char* what;
  bool iir;
  std::vector<std::string> options;
  std::string driver;  // the -D of cascade_driver.c
  // The rounding of one operation: the unit roundoff of a real type, or
  // 0 for the words of the fixed-point layouts.
  double unit_roundoff;
  int word = 0;  // of the fixed-point layouts
};

class HeaderCompile : public console::testing::TempDirTest {};

TEST_F(HeaderCompile, EachHeaderFiltersAsTheQuantizedFilterWithinTheArithmeticsBound) {
  const double float_u = std::ldexp(1.0, -24), double_u = std::ldexp(1.0, -53);
  const std::vector<Case> cases = {
      {"IIR, float", true, {"--format", "c", "--type", "float"}, "-DREAL=float", float_u},
      {"IIR, double", true, {"--format", "c", "--type", "double"}, "-DREAL=double", double_u},
      {"IIR, 12 bits as double",
       true,
       {"--type", "double", "--bits", "12", "--scale", "l2"},
       "-DREAL=double",
       double_u},
      {"IIR, q15", true, {"--format", "cmsis-q15", "--scale", "peak"}, "-DWORD=16", 0.0, 16},
      {"IIR, q31", true, {"--format", "cmsis-q31", "--scale", "peak"}, "-DWORD=32", 0.0, 32},
      {"IIR, q15 truncated",
       true,
       {"--format", "cmsis-q15", "--scale", "l2", "--round", "truncate"},
       "-DWORD=16",
       0.0,
       16},
      {"FIR, float", false, {"--format", "c"}, "-DREAL=float", float_u},
      {"FIR, q15", false, {"--format", "cmsis-q15"}, "-DWORD=16", 0.0, 16},
  };
  write_text_file("lowpass.sos", coefgen::testing::kChebyshevLowpass);
  write_text_file("lowpass.dat", coefgen::testing::windowed_lowpass_dat());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = c.iir ? "lowpass.sos" : "lowpass.dat";
    const std::string quantized = c.iir ? "quantized.sos" : "quantized.dat";
    std::vector<std::string> arguments = {file,    "--name",      "flt",    "--output",
                                          "flt.h", "--quantized", quantized};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    std::ostringstream out, err;
    ASSERT_EQ(run(arguments, out, err), console::kStatusCompleted) << err.str();

    const std::string compile = "cc -std=c99 -pedantic -Wall -Wextra -Werror -include flt.h " + c.driver +
                                " '" + COEFGEN_TEST_DIR + "/cascade_driver.c' -o driver -lm";
    ASSERT_EQ(std::system(compile.c_str()), 0) << compile << "\n" << console::testing::file_text("flt.h");
    ASSERT_EQ(std::system("./driver > filtered"), 0);
    std::ifstream in("filtered");
    std::string x_line, y_line;
    ASSERT_TRUE(std::getline(in, x_line) && std::getline(in, y_line));
    const std::vector<double> x = numbers(x_line), y = numbers(y_line);
    ASSERT_EQ(x.size(), y.size());

    const Coefficients reference = read(file), q = read(quantized);
    const Filtered exact = filter(reference, x), as_quantized = filter(q, x);
    const std::size_t length = x.size();
    const double bound = arithmetic_bound(q, length, [&](std::size_t k) {
      if (c.word != 0) return std::ldexp(1.0, -(c.word - 1));  // one dropped word step
      const double operations = c.iir ? 8.0 : static_cast<double>(q.taps.size() + 2);
      return operations * c.unit_roundoff * as_quantized.term_sums[k];
    });
    // The coefficients' quantization: |y - y_q| <= max |x| * sum |h - h_q|.
    const std::vector<double> h = impulse(reference, length), hq = impulse(q, length);
    double coefficient_bound = 0.0;
    for (std::size_t n = 0; n < length; ++n) coefficient_bound += std::fabs(h[n] - hq[n]);
    coefficient_bound *= 0.25;

    double to_quantized = 0.0, to_exact = 0.0, largest = 0.0;
    for (std::size_t n = 0; n < length; ++n) {
      to_quantized = std::max(to_quantized, std::fabs(y[n] - as_quantized.y[n]));
      to_exact = std::max(to_exact, std::fabs(y[n] - exact.y[n]));
      largest = std::max(largest, std::fabs(exact.y[n]));
    }
    EXPECT_GT(largest, 0.1);  // the sweep passes
    EXPECT_LE(to_quantized, bound);
    EXPECT_LE(to_exact, bound + coefficient_bound);
    EXPECT_LT(bound + coefficient_bound, 0.02);  // a bound that says something
  }
}

}  // namespace
}  // namespace coefgen
