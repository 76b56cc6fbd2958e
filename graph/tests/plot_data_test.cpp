#include "graph/plot_data.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace graph {
namespace {

// A data file of `count` lines: the given leading lines, then zeros in the
// list-directed form, each line ended by `eol`.
std::string data_text(const std::vector<std::string>& leading, int count = kPointCount,
                      const std::string& eol = "\r\n") {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text +=
        i < static_cast<int>(leading.size()) ? leading[static_cast<std::size_t>(i)] : "           .0000000";
    text += eol;
  }
  return text;
}

ReadResult parse(const std::string& text) {
  std::istringstream in(text);
  return parse_plot_data(in, "TEST.DAT");
}

TEST(PlotData, ReadsTheListDirectedFormsAndOtherDecimalSpellings) {
  struct Case {
    std::string line;
    float value;
  };
  const std::vector<Case> cases = {
      {"          1.0000000", 1.0f},    // peak of the linear file
      {"   5.000000E-001", 0.5f},       // exponent form, three exponent digits
      {"        -70.0000000", -70.0f},  // floor of the logarithmic file
      {"           .0000000", 0.0f},    // zero without a digit before the point
      {"  -1.230000E-002", -0.0123f},
      {"  -8.999714E+001", -89.99714f},
      {"\t+0.25 ", 0.25f},  // plus sign, tab and trailing blank
      {"1.0D0", 1.0f},      // Fortran double-precision exponent
      {"1e-400", 0.0f},     // underflows to zero: still a number
      {"-.5", -0.5f},
  };
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(c.line);
  const ReadResult r = parse(data_text(lines));
  ASSERT_TRUE(r.ok) << r.error;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(r.curve[i], cases[i].value) << "line " << i + 1 << ": " << cases[i].line;
  }
  EXPECT_EQ(r.curve[kPointCount - 1], 0.0f);
}

TEST(PlotData, AcceptsLfLineEndsAndBlankLinesAfterTheLastValue) {
  for (const std::string& text : {data_text({"1.0"}, kPointCount, "\n"), data_text({"1.0"}) + "\r\n  \r\n",
                                  data_text({"1.0"}).substr(0, data_text({"1.0"}).size() - 2)}) {
    const ReadResult r = parse(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.curve[0], 1.0f);
  }
}

// Files from other systems and editors: CR-only line ends (every value is
// a line of its own), a UTF-8 byte order mark before the first line, a
// DOS end-of-file mark (^Z) as the last byte.
TEST(PlotData, AcceptsCrOnlyLineEndsAByteOrderMarkAndATrailingCtrlZ) {
  const std::string plain = data_text({"1.0", "0.5"});
  for (const std::string& text :
       {data_text({"1.0", "0.5"}, kPointCount, "\r"), "\xEF\xBB\xBF" + plain, plain + "\x1a",
        "\xEF\xBB\xBF" + data_text({"1.0", "0.5"}, kPointCount, "\r") + "\x1a"}) {
    const ReadResult r = parse(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.curve[0], 1.0f);
    EXPECT_EQ(r.curve[1], 0.5f);
  }
  // Only as the last byte, only a whole mark.
  EXPECT_FALSE(parse(data_text({"1.0", "\x1a"})).ok);
  EXPECT_NE(parse("\xEF\xBB" + plain).error.find("line 1 is not a number: \"\\xEF\\xBB"), std::string::npos);
}

// A message shows every byte of a file or a name that is no printable
// character as \xNN: nothing read can retitle or clear the terminal.
TEST(PlotData, MessagesEscapeWhatIsNotPrintable) {
  struct Case {
    std::string raw, shown;
  };
  const std::vector<Case> cases = {
      {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},  // retitles the terminal
      {"\x1b[2J\x1b[H", "\\x1B[2J\\x1B[H"},        // clears it
      {"a\tb\x7f", "a\\x09b\\x7F"},                // a tab, DEL
      {"\xc2\x9b"
       "31m",
       "\\xC2\\x9B31m"},  // a C1 control (CSI) in UTF-8
      {"\x9b"
       "31m",
       "\\x9B31m"},                                              // the same as one raw byte
      {"\xff\xc3", "\\xFF\\xC3"},                                // not UTF-8, a cut sequence
      {"caf\xc3\xa9 \xe2\x88\x9e", "caf\xc3\xa9 \xe2\x88\x9e"},  // printable UTF-8 stays
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.raw), c.shown) << c.shown;
  const ReadResult r = parse(data_text({"1", "\x1b]0;owned\x07"}));
  EXPECT_EQ(r.error, "TEST.DAT: line 2 is not a number: \"\\x1B]0;owned\\x07\"");
  std::istringstream in("");
  EXPECT_EQ(parse_plot_data(in, "\x1b[2J.DAT").error.rfind("\\x1B[2J.DAT: ", 0), 0u);
}

TEST(PlotData, BadDataIsRefusedWithTheFileAndTheFault) {
  auto with_line7 = [](const std::string& line) { return data_text({"1", "1", "1", "1", "1", "1", line}); };
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"empty file", "", "TEST.DAT: only 0 values, 513 expected"},
      {"one value short", data_text({}, 512), "TEST.DAT: only 512 values, 513 expected"},
      {"one value more", data_text({}, 514), "TEST.DAT: more than 513 values (line 514"},
      {"a word", with_line7("abc"), "TEST.DAT: line 7 is not a number: \"abc\""},
      {"two numbers on a line", with_line7("1.0 2.0"), "TEST.DAT: line 7 is not a number"},
      {"exponent without digits", with_line7("1.5E"), "TEST.DAT: line 7 is not a number"},
      {"two signs", with_line7("+-1"), "TEST.DAT: line 7 is not a number"},
      {"comma decimal", with_line7("0,5"), "TEST.DAT: line 7 is not a number"},
      {"blank line inside", with_line7(""), "TEST.DAT: line 7 is empty"},
      {"infinity", with_line7("inf"), "TEST.DAT: line 7 holds a value that is not finite"},
      {"not a number", with_line7("NaN"), "TEST.DAT: line 7 holds a value that is not finite"},
      {"beyond single precision", with_line7("1E39"), "TEST.DAT: line 7 holds a value that is not finite"},
      {"beyond double", with_line7("-1e400"), "TEST.DAT: line 7 holds a value that is not finite"},
  };
  for (const Case& c : cases) {
    const ReadResult r = parse(c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << c.what << ": " << r.error;
  }
}

TEST(PlotData, MissingFileIsNamed) {
  const ReadResult r = read_plot_file("/nonexistent-folder/NOPLOT.DAT");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("/nonexistent-folder/NOPLOT.DAT: cannot be opened"), std::string::npos) << r.error;
  EXPECT_EQ(data_file_name("LOGPLOT"), "LOGPLOT.DAT");
}

}  // namespace
}  // namespace graph
