#include "graph/svg_plot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "graph/filter_response.hpp"
#include "graph/tests/curves.hpp"
#include "graph/tests/filters.hpp"
#include "graph/view_svg.hpp"

namespace graph {
namespace {

using testing::flat;

// A small XML well-formedness check: one root element, every tag closed in
// order, attribute values quoted, only the predefined entities, no '<' or
// bare '&' in text. Returns an empty string or the first fault found.
std::string xml_fault(const std::string& doc) {
  // The cursor into the document; the starts helper reads it by reference, so it tests wherever
  // the scan stands at that moment.
  std::size_t i = 0;
  auto starts = [&](const char* s) { return doc.compare(i, std::char_traits<char>::length(s), s) == 0; };
  auto name_char = [](char c) {
    // The cast is needed because isalnum is undefined for negative char values, which bytes of
    // UTF-8 text can have.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.';
  };
  // Used for element text and attribute values alike. It is stricter than XML: a plain '>' is
  // refused too, and so are numeric character references.
  auto check_text = [&](std::size_t from, std::size_t to) -> std::string {
    for (std::size_t k = from; k < to; ++k) {
      if (doc[k] == '&') {
        const std::size_t semi = doc.find(';', k);
        // Without a semicolon the entity is just "&", which matches none of the allowed names and
        // is reported as a bare ampersand.
        const std::string entity = doc.substr(k, semi == std::string::npos ? 1 : semi - k + 1);
        if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;" &&
            entity != "&apos;")
          return "bad entity at " + std::to_string(k);
      }
      if (doc[k] == '<' || doc[k] == '>') return "stray angle bracket at " + std::to_string(k);
    }
    return {};
  };
  if (starts("<?xml")) {
    i = doc.find("?>");
    if (i == std::string::npos) return "unterminated declaration";
    i += 2;
  }
  // Names of the elements still open, innermost last. An end tag must match the last one, which is
  // what catches crossed tags such as <a><b></a></b>.
  std::vector<std::string> open;
  bool root_seen = false;
  while (i < doc.size()) {
    const std::size_t lt = doc.find('<', i);
    const std::size_t text_end = lt == std::string::npos ? doc.size() : lt;
    // Between elements outside the root only white space may stand. If nothing else is found the
    // search gives npos, which is never below text_end.
    if (open.empty() && doc.find_first_not_of(" \t\r\n", i) < text_end) return "text outside the root";
    if (std::string f = check_text(i, text_end); !f.empty()) return f;
    if (lt == std::string::npos) break;
    i = lt + 1;
    // If '<' is the very last character, this reads the string's terminating null, and the scan
    // ends with the empty tag name fault below.
    if (doc[i] == '/') {
      ++i;
      std::size_t e = i;
      while (e < doc.size() && name_char(doc[e])) ++e;
      const std::string name = doc.substr(i, e - i);
      if (open.empty() || open.back() != name) return "mismatched </" + name + ">";
      open.pop_back();
      i = doc.find('>', e);
      if (i == std::string::npos) return "unterminated end tag";
      ++i;
      continue;
    }
    std::size_t e = i;
    while (e < doc.size() && name_char(doc[e])) ++e;
    const std::string name = doc.substr(i, e - i);
    // Comments, CDATA sections and a DOCTYPE end here as well, because '!' is not a name
    // character; a drawing that starts to use them needs a wider checker.
    if (name.empty()) return "empty tag name at " + std::to_string(i);
    // An empty stack after a root was seen means that the root is already closed, so <a/><b/>
    // fails here.
    if (open.empty() && root_seen) return "second root element";
    root_seen = true;
    i = e;
    std::vector<std::string> attributes;
    for (;;) {
      while (i < doc.size() && std::isspace(static_cast<unsigned char>(doc[i]))) ++i;
      if (i >= doc.size()) return "unterminated tag " + name;
      if (doc[i] == '>' || starts("/>")) break;
      std::size_t a = i;
      while (a < doc.size() && name_char(doc[a])) ++a;
      const std::string attribute = doc.substr(i, a - i);
      // The equals sign and double quote must follow the name directly; spaces around '=' and
      // single quotes are refused. The tests run from left to right, so doc[a + 1] is read only
      // once doc[a] is known to be '='.
      if (attribute.empty() || doc[a] != '=' || doc[a + 1] != '"') return "bad attribute in " + name;
      for (const std::string& seen : attributes)
        if (seen == attribute) return "repeated attribute " + attribute;
      attributes.push_back(attribute);
      const std::size_t close = doc.find('"', a + 2);
      if (close == std::string::npos) return "unterminated attribute value";
      if (std::string f = check_text(a + 2, close); !f.empty()) return f;
      i = close + 1;
    }
    // The attribute loop stops only at '>' or "/>", so a slash here means a self-closed element,
    // which is not pushed because no end tag will follow.
    if (doc[i] == '/') {
      i += 2;
    } else {
      open.push_back(name);
      ++i;
    }
  }
  if (!open.empty()) return "unclosed <" + open.back() + ">";
  return root_seen ? "" : "no root element";
}

// The coordinate pairs of the document's polyline.
std::vector<std::pair<double, double>> polyline_points(const std::string& doc) {
  // Reads the first polyline only, so the document must hold one. The 8 skips the characters of
  // points=" and the pairs are split at white space, each then at its comma.
  std::vector<std::pair<double, double>> points;
  const std::size_t at = doc.find("<polyline");
  const std::size_t from = doc.find("points=\"", at) + 8;
  std::istringstream in(doc.substr(from, doc.find('"', from) - from));
  std::string pair;
  while (in >> pair) {
    const std::size_t comma = pair.find(',');
    points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
  }
  return points;
}

// The coordinates' two decimals are the exactly rounded ones: near a half,
// where the product by 100 could round either way, beyond 1e6, a negative
// value that rounds to zero, and a sweep of ordinary coordinates.
TEST(SvgPlot, NumbersAreRoundedExactlyToHundredths) {
  const auto exact = [](double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v + 0.0, std::chars_format::fixed, 2);
    return std::string(buf, r.ptr);
  };
  std::vector<double> values = {0.0,    -0.0,    0.005,  0.015,    2.675,   1.005,   -0.001,
                                -0.005, 0.125,   -0.125, 99.995,   123.445, 1e6,     999999.995,
                                -1e7,   1.23e30, 5e-324, 0.994999, 0.995,   -399.99, 1234567.125};
  for (int32_t k = 0; k < 200000; ++k) values.push_back(std::ldexp(k * 2654435761.0, -30) - 1000.0);
  for (int32_t k = 0; k < 20000; ++k) values.push_back(k / 200.0 + 0.0025 * (k % 3));
  for (double v : values) EXPECT_EQ(num(v), exact(v)) << v;
}

TEST(SvgPlot, CheckerRejectsBrokenDocuments) {
  EXPECT_EQ(xml_fault("<a><b x=\"1\"/>t &amp; u</a>"), "");
  // One broken document per rule: crossed tags, an unquoted value, a bare ampersand, two roots, a
  // root left open, and an angle bracket inside a value.
  for (const char* bad : {"<a><b></a></b>", "<a x=1/>", "<a>x & y</a>", "<a/><b/>", "<a>", "<a x=\"<\"/>"}) {
    EXPECT_NE(xml_fault(bad), "") << bad;
  }
}

TEST(SvgPlot, DocumentsAreWellFormedWithTheFullCurve) {
  Curve ramp;
  // Runs from -70 at k = 0 to 0 at k = 512, the whole height of the logarithmic plot.
  for (int32_t k = 0; k < kPointCount; ++k) ramp[static_cast<std::size_t>(k)] = -70.0f + 70.0f * k / 512.0f;
  const std::vector<std::pair<std::string, Curve>> cases = {
      {"LINPLOT", flat(0.5f)}, {"LOGPLOT", ramp}, {"PHAPLOT", flat(-89.99714f)}, {"A<&>\"B", ramp}};
  // The last name holds characters that must be escaped in XML, so it would break the document if
  // it were copied as it is.
  for (const auto& [name, curve] : cases) {
    const PlotDescription plot = describe_plot(name, curve);
    const std::string doc = svg_document(plot, curve);
    EXPECT_EQ(xml_fault(doc), "") << name;
    const auto points = polyline_points(doc);
    ASSERT_EQ(points.size(), static_cast<std::size_t>(kPointCount)) << name;
    // x runs evenly from the left edge of the plot area to the right edge.
    EXPECT_DOUBLE_EQ(points.front().first, 90.0);
    EXPECT_DOUBLE_EQ(points.back().first, 770.0);
    // The middle point of 513 lies at 90 + 680 * 256 / 512 = 430.
    EXPECT_NEAR(points[256].first, 430.0, 0.006);
    for (const auto& [x, y] : points) {
      EXPECT_GE(y, 50.0) << name;  // never outside the frame
      EXPECT_LE(y, 400.0) << name;
    }
    EXPECT_NE(doc.find("normalised frequency (f/fs)"), std::string::npos);
    // A plain search of the whole text, so names added to the cases must not contain these letters
    // themselves.
    EXPECT_EQ(doc.find("nan"), std::string::npos);
    EXPECT_EQ(doc.find("inf"), std::string::npos);
  }
}

TEST(SvgPlot, ValuesLandOnTheirTicks) {
  // The data stay within 0 to 1, so the fixed range is not widened. The plot area is 350 high,
  // which puts 0.5 at 400 - 0.5 * 350 = 225.
  Curve c = flat(0.5f);
  c[0] = 1.0f;
  c[512] = 0.0f;
  const std::string doc = svg_document(describe_plot("LINPLOT", c), c);
  const auto points = polyline_points(doc);
  EXPECT_DOUBLE_EQ(points[0].second, 50.0);     // 1.0 at the top
  EXPECT_DOUBLE_EQ(points[1].second, 225.0);    // 0.5 halfway
  EXPECT_DOUBLE_EQ(points[512].second, 400.0);  // 0.0 at the bottom
  // The vertical ticks go in steps of 0.2, so 0.5 can only come from the frequency axis.
  for (const char* label : {">0.0<", ">0.2<", ">1.0<", ">0.5<", "LINPLOT: normalised squared magnitude"}) {
    EXPECT_NE(doc.find(label), std::string::npos) << label;
  }
}

TEST(SvgPlot, FileIsWrittenWholeOrReported) {
  const console::testing::TempDir temp("graph_svg_test");
  const std::filesystem::path dir = temp.path();
  const std::string file = (dir / "LINPLOT.svg").string();
  EXPECT_EQ(write_svg_file(file, "<svg/>\n"), "");
  std::ifstream in(file);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "<svg/>\n");
  // No file with the added .tmp ending may stay beside the finished drawing.
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

  // The parent folder does not exist, so the file cannot be created; the message has to begin with
  // the full path.
  const std::string unwritable = (dir / "missing-folder" / "X.svg").string();
  const std::string error = write_svg_file(unwritable, "<svg/>\n");
  EXPECT_EQ(error.rfind(unwritable + ": cannot be written", 0), 0u) << error;
  EXPECT_EQ(svg_file_name("PHAPLOT"), "PHAPLOT.svg");
}

// The search moves on by one character after each hit, so overlapping matches count separately.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The file name carries <, & and >, so every test that uses this helper also exercises escaping.
// An empty view list leaves the choice to compute_views. On failure the error text is returned in
// place of a document, and the callers' XML check then fails on it.
std::string filter_svg(const Filter& filter, std::vector<View> views = {}) {
  ViewOptions options;
  options.files = {filter.kind == FilterFileKind::Sections ? "F<&>.sos" : "F<&>.dat"};
  options.views = std::move(views);
  const ViewSetResult r = compute_views({{options.files.front(), filter}}, options);
  return r.set ? views_svg_document(*r.set) : r.error;
}

using testing::sections;

// An FIR filter longer than the root finder is run on has no roots in its
// panel but a note saying so, beside a file whose roots are drawn; the
// longest one it takes is solved.
TEST(SvgPlot, PoleZeroPanelNotesTapsTooManyToSolve) {
  std::vector<double> long_taps(kMaxPoleZeroTaps + 1, 0.0);
  long_taps[0] = 1.0;
  long_taps.back() = -0.5;
  const Filter too_long = testing::taps(long_taps);
  const PoleZero none = pole_zero(too_long);
  EXPECT_EQ(none.unsolved_taps, kMaxPoleZeroTaps + 1);
  EXPECT_TRUE(none.zeros.empty() && none.poles.empty());

  ViewOptions options;
  options.files = {"long.dat", "short.dat"};
  options.views = {View::PoleZero};
  const ViewSetResult r =
      compute_views({{"long.dat", too_long}, {"short.dat", testing::taps({1, -0.5, 0.25})}}, options);
  ASSERT_TRUE(r.set);
  const std::string svg = views_svg_document(*r.set);
  EXPECT_NE(svg.find("long.dat: the zeros of 2049 taps are not sought (more than 2048)"), std::string::npos);
  EXPECT_NE(svg.find("short.dat: 2 poles, 2 zeros"), std::string::npos);
  EXPECT_EQ(pole_zero_csv(*r.set).find("long.dat"), std::string::npos);
  options.files = {"long.dat"};
  const ViewSetResult alone = compute_views({{"long.dat", too_long}}, options);
  ASSERT_TRUE(alone.set);
  EXPECT_NE(views_svg_document(*alone.set).find(">the zeros of 2049 taps"), std::string::npos);
}

// One marker for every distinct pole and zero, coincident roots once with
// their multiplicity; red crosses, drawn after every other marker, and a
// caption naming the sections exactly for poles on or outside the circle.
TEST(SvgPlot, PoleZeroDiagramHasAMarkerForEveryRoot) {
  // Pole radius of a conjugate pair: the denominator 1, -r, r * r has its roots at radius r and at
  // angles of plus and minus 60 degrees.
  const double r = 0.95;
  struct Case {
    const char* what;
    std::vector<Section> sections;
    int pole_markers, zero_markers;
    std::vector<std::string> counts;  // multiplicities shown
    std::vector<int> unstable_sections;
  };
  // Worked counts for the first case: the poles are two conjugate pairs and one at 0.5, five
  // markers; the zeros are +j, -j and three that coincide at -1, so three markers, one of them
  // labelled 3. In the third case the denominator 1, -0.5, 0.0625 is a double pole at 0.25, used
  // twice, while 1, -2, 1 is a double pole at 1; each numerator 1, 0, 0 adds two zeros at the
  // origin, six together.
  const std::vector<Case> cases = {
      {"stable, a triple zero at -1",
       {{1, 0, 1, 1, -r, r * r}, {1, 2, 1, 1, 0.3, 0.2}, {1, 1, 0, 1, -0.5, 0}},
       5,
       3,
       {">3<"},
       {}},
      {"pole outside", {{1, 0, 1, 1, -r, r * r}, {1, 2, 1, 1, 0.2, 1.0006}}, 4, 3, {">2<"}, {2}},
      {"a double pole on the circle beside a quadruple one inside",
       {{1, 0, 0, 1, -0.5, 0.0625}, {1, 0, 0, 1, -0.5, 0.0625}, {1, 0, 0, 1, -2, 1}},
       2,
       1,
       {">4<", ">2<", ">6<"},
       {3}},
      {"pole on the circle", {{1, -1, 0, 1, 1, 0}}, 1, 1, {}, {1}},
      {"zero far out, pole beyond the double range", {{1e-300, 1, 0, 1e-320, 1, 0}}, 1, 1, {}, {1}},
  };
  for (const Case& c : cases) {
    const std::string doc = filter_svg(sections(c.sections), {View::PoleZero});
    EXPECT_EQ(xml_fault(doc), "") << c.what;
    // The pattern leaves out the closing quote so that it matches both the plain class and "pole
    // outside".
    EXPECT_EQ(count_of(doc, "<path class=\"pole"), c.pole_markers) << c.what;
    EXPECT_EQ(count_of(doc, "<circle class=\"zero\""), c.zero_markers) << c.what;
    EXPECT_EQ(count_of(doc, "<text class=\"count\""), static_cast<int>(c.counts.size())) << c.what;
    for (const std::string& n : c.counts) EXPECT_NE(doc.find(n), std::string::npos) << c.what << " " << n;
    // Sections are numbered from 1 in the captions.
    for (const int s : c.unstable_sections) {
      EXPECT_NE(doc.find("Section " + std::to_string(s) + " has a pole on or outside the unit circle"),
                std::string::npos)
          << c.what;
    }
    const std::size_t first_red = doc.find("<path class=\"pole outside\" stroke=\"#c00000\"");
    // Red crosses must appear exactly when a case lists an unstable section. After the first red
    // one no plain pole may follow, since SVG paints later elements over earlier ones.
    EXPECT_EQ(first_red != std::string::npos, !c.unstable_sections.empty()) << c.what;
    if (first_red != std::string::npos) {
      EXPECT_EQ(doc.find("<path class=\"pole\"", first_red), std::string::npos) << c.what << ": red on top";
    }
    // The total is compared as well, so a caption for a stable section fails the test even when
    // the expected ones are present.
    EXPECT_EQ(count_of(doc, "has a pole on or outside"), static_cast<int>(c.unstable_sections.size()))
        << c.what;
    EXPECT_EQ(doc.find("nan"), std::string::npos) << c.what;
    EXPECT_EQ(doc.find("inf"), std::string::npos) << c.what;
  }
}

// Roots within 1 % of the plot around z = 1 (a near-DC design) get an
// inset that shows them apart; roots spread over the plane get none.
TEST(SvgPlot, CrowdedRootsNearOneGetAnInset) {
  const std::vector<Section> near_dc = testing::near_dc_sections();
  struct Case {
    const char* what;
    std::vector<Section> sections;
    std::vector<std::string> insets;
  };
  const std::vector<Case> cases = {
      {"near DC", near_dc, {"near z = 1"}},
      {"near DC and Nyquist",
       {near_dc[0], near_dc[1], {1, -2, 1, 1, 1.998, 0.998001}, {1, -2, 1, 1, 1.997, 0.997}},
       {"near z = 1", "near z = -1"}},
      {"spread", {{1, 0, 1, 1, -0.9, 0.81}, {1, 2, 1, 1, 0.3, 0.2}}, {}},
  };
  for (const Case& c : cases) {
    const std::string doc = filter_svg(sections(c.sections), {View::PoleZero});
    EXPECT_EQ(xml_fault(doc), "") << c.what;
    EXPECT_EQ(count_of(doc, "<clipPath"), static_cast<int>(c.insets.size())) << c.what;
    for (const std::string& s : c.insets) EXPECT_NE(doc.find(s), std::string::npos) << c.what;
    // Every centred label stays on the page (12 px type, about 7 px a
    // character at most).
    for (std::size_t at = doc.find("<text class=\"xlabel\" x=\""); at != std::string::npos;
         at = doc.find("<text class=\"xlabel\" x=\"", at + 1)) {
      const double x = std::stod(doc.substr(at + std::strlen("<text class=\"xlabel\" x=\"")));
      const std::size_t open = doc.find('>', at) + 1;
      const double half = 3.5 * static_cast<double>(doc.find('<', open) - open);
      EXPECT_GE(x - half, 0.0) << c.what << ": " << doc.substr(open, doc.find('<', open) - open);
      EXPECT_LE(x + half, kSvgWidth) << c.what << ": " << doc.substr(open, doc.find('<', open) - open);
    }
    if (c.insets.size() == 1) {
      // Six poles in the square and again in the inset, where they lie apart.
      const std::size_t inset = doc.find("<g clip-path");
      EXPECT_EQ(count_of(doc.substr(0, inset), "<path class=\"pole"), 6) << c.what;
      EXPECT_EQ(count_of(doc.substr(inset), "<path class=\"pole"), 6) << c.what;
    }
  }
}

// The pole-zero legend never runs into the square (x 220 to 580, y 50 to
// 410): short names stand right of it, long ones below the captions, cut
// in the middle to the page's width.
TEST(SvgPlot, PoleZeroLegendKeepsClearOfTheSquare) {
  const std::string folder = "designs/a-rather-long-folder-name/";
  // Far too long for one line of the page, so this name has to be cut.
  const std::string huge(300, 'n');
  struct Case {
    std::vector<std::string> names;
    bool beside;                        // right of the square, else below
    std::vector<std::string> expected;  // legend texts
  };
  // The pieces expected for the cut name show its start, the dots in the middle and its intact
  // end, which is the part that tells files apart.
  const std::vector<Case> cases = {
      {{"a.sos", "b.sos"}, true, {">a.sos<", ">b.sos<"}},
      {{folder + "first-variant.sos", folder + "second-variant.sos"},
       false,
       {">" + folder + "first-variant.sos<", ">" + folder + "second-variant.sos<"}},
      {{huge + "-one.sos", "b.sos"}, false, {">nnnnn", "nnn...nnn", "n-one.sos<", ">b.sos<"}},
  };
  // The same filter stands under every name, so only the length of the names can move the legend.
  const Filter f = sections({{1, 2, 1, 1, -0.5, 0.25}});
  for (const Case& c : cases) {
    ViewOptions options;
    options.files = c.names;
    options.views = {View::PoleZero};
    std::vector<NamedFilter> filters;
    for (const std::string& n : c.names) filters.push_back({n, f});
    const ViewSetResult r = compute_views(filters, options);
    ASSERT_TRUE(r.set) << r.error;
    const std::string doc = views_svg_document(*r.set);
    EXPECT_EQ(xml_fault(doc), "");
    const std::size_t box = doc.find("<rect class=\"legend-box\"");
    ASSERT_NE(box, std::string::npos) << c.names[0];
    // Takes the first match after the start of the legend box; the 2 skips the equals sign and the
    // opening quote, and stod stops at the closing quote.
    const auto attribute = [&](const char* name) {
      return std::stod(doc.substr(doc.find(std::string(name) + "=\"", box) + std::strlen(name) + 2));
    };
    const double x = attribute("x");
    const double y = attribute("y");
    const double width = attribute("width");
    EXPECT_GE(x, 0.0) << c.names[0];
    EXPECT_LE(x + width, kSvgWidth) << c.names[0];
    if (c.beside) {
      EXPECT_GE(x, 580.0) << c.names[0];
    } else {
      EXPECT_GE(y, 410.0) << c.names[0];
    }
    for (const std::string& t : c.expected) EXPECT_NE(doc.find(t), std::string::npos) << t;
  }
}

// The stroke a viewer paints an element with: its style attribute wins
// over the style sheet's rule for its class, which wins over a stroke
// attribute.
std::string painted_stroke(const std::string& doc, std::size_t element) {
  const std::string tag = doc.substr(element, doc.find('>', element) - element);
  const std::size_t style = tag.find("style=\"");
  if (style != std::string::npos) {
    const std::size_t at = tag.find("stroke:", style);
    if (at != std::string::npos) return tag.substr(at + 7, tag.find_first_of(";\"", at) - at - 7);
  }
  const std::size_t cls = tag.find("class=\"");
  const std::string name = tag.substr(cls + 7, tag.find_first_of(" \"", cls + 7) - cls - 7);
  const std::size_t rule = doc.find("." + name + " {");
  if (rule != std::string::npos) {
    const std::size_t end = doc.find('}', rule);
    const std::size_t at = doc.find(" stroke: ", rule);
    if (at < end) return doc.substr(at + 9, doc.find(';', at) - at - 9);
  }
  const std::size_t attribute = tag.find(" stroke=\"");
  return attribute == std::string::npos
             ? ""
             : tag.substr(attribute + 9, tag.find('"', attribute + 9) - attribute - 9);
}

// Overlaid files are told apart in the drawing itself, not only in the
// legend: every file's curve and zero markers are painted in its legend's
// colour, and the colours differ.
TEST(SvgPlot, EachOverlaidFileIsPaintedInItsLegendsColour) {
  const std::vector<std::string> names = {"a.sos", "b.sos", "c.sos", "d.sos"};
  std::vector<NamedFilter> filters;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const double r = 0.3 + 0.15 * static_cast<double>(i);
    filters.push_back({names[i], sections({{1, -2 * r, 1, 1, -0.5, 0.25 + 0.1 * static_cast<double>(i)}})});
  }
  ViewOptions options;
  options.files = names;
  options.views = {View::Level, View::PoleZero};
  const ViewSetResult r = compute_views(filters, options);
  ASSERT_TRUE(r.set) << r.error;
  const std::string doc = views_svg_document(*r.set);
  EXPECT_EQ(xml_fault(doc), "");
  std::vector<std::string> legend;  // the legend lines' colours, file by file
  for (std::size_t at = doc.find("<line x1"); at != std::string::npos; at = doc.find("<line x1", at + 1)) {
    const std::string stroke = painted_stroke(doc, at);
    if (doc.substr(at, doc.find('>', at) - at).find("stroke-width=\"2\"") != std::string::npos)
      legend.push_back(stroke);
  }
  ASSERT_EQ(legend.size(), names.size());
  std::vector<std::string> curves;
  for (std::size_t at = doc.find("<polyline class=\"curve\""); at != std::string::npos;
       at = doc.find("<polyline class=\"curve\"", at + 1))
    curves.push_back(painted_stroke(doc, at));
  EXPECT_EQ(curves, legend);
  std::vector<std::string> zeros;  // each file's first zero marker
  for (std::size_t at = doc.find("class=\"zero\""); at != std::string::npos;
       at = doc.find("class=\"zero\"", at + 1)) {
    const std::string stroke = painted_stroke(doc, doc.rfind('<', at));
    if (std::find(zeros.begin(), zeros.end(), stroke) == zeros.end()) zeros.push_back(stroke);
  }
  EXPECT_EQ(zeros.size(), names.size());
}

// The delay view's legend keeps clear of its tick labels in seconds, which
// run down the inside of the frame's right side (10 px type, right-aligned).
TEST(SvgPlot, DelayLegendKeepsClearOfTheSeconds) {
  Filter f = sections({{1, 2, 1, 1, -0.5, 0.25}});
  f.fs = 48000;
  ViewOptions options;
  options.files = {"a.sos", "b.sos"};
  options.views = {View::Delay};
  const ViewSetResult r = compute_views({{"a.sos", f}, {"b.sos", f}}, options);
  ASSERT_TRUE(r.set) << r.error;
  const std::string doc = views_svg_document(*r.set);
  const std::size_t box = doc.find("<rect class=\"legend-box\"");
  ASSERT_NE(box, std::string::npos);
  const auto attribute = [&](std::size_t from, const char* name) {
    return std::stod(doc.substr(doc.find(std::string(" ") + name + "=\"", from) + std::strlen(name) + 3));
  };
  const double right = attribute(box, "x") + attribute(box, "width");
  int labels = 0;
  for (std::size_t at = doc.find("class=\"seconds\""); at != std::string::npos;
       at = doc.find("class=\"seconds\"", at + 1), ++labels) {
    const std::size_t open = doc.find('>', at) + 1;
    const double left = attribute(at, "x") - 6.0 * static_cast<double>(doc.find('<', open) - open);
    EXPECT_GT(left, right) << doc.substr(open, doc.find('<', open) - open);
  }
  EXPECT_GT(labels, 2);
}

TEST(SvgPlot, FirDrawingShowsTheImpulseResponseAsStems) {
  // Five taps give five stems and five tips, and order 4, one less than the number of
  // coefficients. No view is named, so the stems and the level curve both come from the default
  // choice.
  Filter f;
  f.kind = FilterFileKind::Coefficients;
  f.taps = {-0.1, 0.2, 0.6, 0.2, -0.1};
  const std::string doc = filter_svg(f);
  EXPECT_EQ(xml_fault(doc), "");
  EXPECT_EQ(count_of(doc, "class=\"stem\""), 5);
  EXPECT_EQ(count_of(doc, "class=\"tip\""), 5);
  EXPECT_EQ(count_of(doc, "class=\"pole"), 0);
  EXPECT_NE(doc.find("impulse response h(n)"), std::string::npos);
  EXPECT_NE(doc.find("F&lt;&amp;&gt;.dat: FIR filter, order 4 (5 coefficients)"), std::string::npos);
  // The level curve: every point of the response.
  EXPECT_EQ(polyline_points(doc).size(), static_cast<std::size_t>(kResponsePoints));
}

// Every view stacked in one well-formed document, whatever the filter:
// nothing but finite numbers in it, even for a growing response.
TEST(SvgPlot, AllViewsStackIntoOneFiniteDocument) {
  const std::vector<View> all = {View::Level,   View::Phase, View::Delay,
                                 View::Impulse, View::Step,  View::PoleZero};
  // The second filter has an infinite response at its poles and a zero one, minus infinity in dB,
  // at its zeros. In the third, the poles 1.5 +- 0.5j have a radius of about 1.58, so an impulse
  // response that starts at 1e300 soon overflows.
  const std::vector<std::vector<Section>> filters = {
      {{1, 2, 1, 1, -1.2, 0.5}},
      {{1, 0, -1, 1, 0, 1.0}},                                // poles on the circle at +-j, zeros at +-1
      {{1e300, 0, 0, 1, -1.9, 0.95}, {1, 0, 0, 1, -3, 2.5}},  // grows beyond the double range
  };
  for (const auto& f : filters) {
    const std::string doc = filter_svg(sections(f), all);
    EXPECT_EQ(xml_fault(doc), "");
    EXPECT_EQ(count_of(doc, "class=\"title\""), 6);  // one title per panel
    // Six panels but five shifts: one panel is drawn without a translation.
    EXPECT_EQ(count_of(doc, "<g transform=\"translate(0 "), 5);
    EXPECT_EQ(doc.find("nan"), std::string::npos);
    EXPECT_EQ(doc.find("inf"), std::string::npos);
    // Every coordinate in fixed notation, within the drawing's reach.
    for (std::size_t at = doc.find("=\""); at != std::string::npos; at = doc.find("=\"", at + 1)) {
      const std::string value = doc.substr(at + 2, doc.find('"', at + 2) - at - 2);
      EXPECT_EQ(value.find("e+"), std::string::npos) << value.substr(0, 80);
      double largest = 0.0;
      // Walks through the value and picks out each number in it, as a points list holds many.
      // Where no number starts, or strtod consumes nothing, it moves on by one character, so the
      // loop always ends.
      for (const char* p = value.c_str(); *p != '\0';) {
        char* end = nullptr;
        const double v =
            std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' ? std::strtod(p, &end) : 0.0;
        largest = std::max(largest, std::fabs(v));
        p = end != nullptr && end != p ? end : p + 1;
      }
      EXPECT_LE(largest, 1e6) << value.substr(0, 80);
    }
  }
}

// A phase curve that wraps from +90 to -90 is broken there, not joined by
// a line across the plot.
TEST(SvgPlot, WrappingPhaseIsBrokenAtTheWrap) {
  Curve phase;
  for (int32_t k = 0; k < kPointCount; ++k) {
    // Falls by 0.7 degrees a point within -90 to 90. The 1e4 keeps the dividend positive, because
    // fmod takes over its sign. The curve starts at -80, reaches -89.8 at k = 14 and jumps to 89.5
    // at k = 15.
    phase[static_cast<std::size_t>(k)] = static_cast<float>(std::fmod(-0.7 * k + 1e4 + 90.0, 180.0) - 90.0);
  }
  const std::string doc = svg_document(describe_plot("PHAPLOT", phase), phase);
  EXPECT_EQ(xml_fault(doc), "");
  // The curve falls everywhere else, so a rise marks a wrap. Here there are two, which makes three
  // polylines.
  int wraps = 0;
  for (int32_t k = 1; k < kPointCount; ++k)
    wraps += phase[static_cast<std::size_t>(k)] > phase[static_cast<std::size_t>(k - 1)];
  EXPECT_EQ(count_of(doc, "<polyline"), wraps + 1);
  // The same data under the logarithmic name stay one line: the kind of plot, not the size of a
  // jump, decides whether the curve may be broken.
  EXPECT_EQ(count_of(svg_document(describe_plot("LOGPLOT", phase), phase), "<polyline"), 1);
}

}  // namespace
}  // namespace graph
