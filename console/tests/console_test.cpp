// The console over plain streams: the line rules, the reads and the ways a
// dialogue ends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/tests/test_support.hpp"

namespace console {
namespace {

using testing::run_script;

TEST(ConsoleLines, PromptsKeepTheLineOrdinaryRecordsStartNewOnes) {
  const auto run = run_script(
      [](Console& c) {
        c.show("  Title", 1);
        c.prompt(" Enter-->");
        const int32_t a = c.read_menu();
        c.show(" Next");
        const int32_t b = c.read_count();
        c.show_list({text("got"), integer(a + b)});
      },
      "3\n42\n");
  // The control blank is not shown; the empty record after the title is
  // an empty line; the answer to "Next" is typed below it (a blank line in
  // a transcript without echo).
  EXPECT_EQ(run.screen, " Title\n\nEnter-->\nNext\ngot           45\n");
  EXPECT_EQ(run.status, kStatusCompleted);
}

TEST(ConsoleLines, BlankAdvancesTwoLinesPerRepetitionAndClearIsAFormFeed) {
  const auto run = run_script(
      [](Console& c) {
        c.clrscr();
        c.blank(2);
        c.show(" X");
        c.blank(0);
        c.blank(-3);
        c.clrscr();
        c.show(" Y");
      },
      "");
  EXPECT_EQ(run.screen, "\f\n\n\n\nX\fY\n");
}

// A terminal shows a notice again after the next clear, which would wipe
// it unread; a transcript, where nothing is wiped, holds it once.
TEST(ConsoleLines, NoticesOutliveOneScreenClearOnATerminalOnly) {
  const auto dialogue = [](Console& c) {
    c.notice(" Cannot write \"x\": reason");
    c.clrscr();
    c.show(" Menu");
    c.clrscr();
    c.show(" Next");
  };
  EXPECT_EQ(run_script(dialogue, "", true).screen,
            "Cannot write \"x\": reason\fCannot write \"x\": reason\nMenu\fNext\n");
  EXPECT_EQ(run_script(dialogue, "", false).screen, "Cannot write \"x\": reason\fMenu\fNext\n");
}

// A menu taller than a 25-row terminal would scroll notices shown above it
// out of sight: they take the place of the empty lines it starts with,
// but one that keeps them apart from it.
TEST(ConsoleLines, NoticesTakeTheEmptyLinesAtTheTopOfTheScreen) {
  const auto menu = [](bool with_notices, int leading_blanks) {
    return [=](Console& c) {
      if (with_notices) {
        c.notice(" KAISER WINDOW-NF=  51");
        c.notice(" ATT=     60.0000000BETA=      5.6532600");
      }
      c.clrscr();
      c.blank(leading_blanks);
      c.show(" Select the Filter Type", 2);
      c.prompt(" Enter the Type of Filter-->");
    };
  };
  auto last_screen = [](const testing::ScriptRun& run) {
    return run.screen.substr(run.screen.rfind('\f') + 1);
  };
  EXPECT_EQ(last_screen(run_script(menu(true, 3), "", true)),
            "KAISER WINDOW-NF=  51\nATT=     60.0000000BETA=      5.6532600\n\n"
            "Select the Filter Type\n\n\nEnter the Type of Filter-->\n");
  EXPECT_EQ(last_screen(run_script(menu(false, 3), "", true)),
            "\n\n\n\n\n\nSelect the Filter Type\n\n\nEnter the Type of Filter-->\n");
  // No empty lines at the top: the notices stand right above it.
  EXPECT_EQ(last_screen(run_script(menu(true, 0), "", true)),
            "KAISER WINDOW-NF=  51\nATT=     60.0000000BETA=      5.6532600\n"
            "Select the Filter Type\n\n\nEnter the Type of Filter-->\n");
  // A transcript shows the notices once, before the clear, and the screen whole.
  EXPECT_EQ(last_screen(run_script(menu(true, 3), "", false)),
            "\n\n\n\n\n\nSelect the Filter Type\n\n\nEnter the Type of Filter-->\n");
}

TEST(ConsoleLines, WrapRecordCutsAtWordBoundaries) {
  struct Case {
    const char* record;
    int32_t width;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"    Out of range: 7 (allowed: 1 to 4)", 0, {"    Out of range: 7 (allowed: 1 to 4)"}},
      {"    Out of range: 7 (allowed: 1 to 4)", 36, {"    Out of range: 7 (allowed: 1 to 4)"}},
      {"    Out of range: 7 (allowed: 1 to 4)", 20, {"    Out of range: 7", "    (allowed: 1 to 4)"}},
      {"    Out of range: 7 (allowed: 1 to 4)", 16, {"    Out of range:", "    7 (allowed: 1", "    to 4)"}},
      {" one two three", 7, {" one two", " three"}},
      {" one  two", 4, {" one", " two"}},                       // the blanks at a cut are dropped
      {" abcdefghij kl", 4, {" abcd", " efgh", " ij", " kl"}},  // a word longer than the line
      {"        ab cd", 9, {"        ab", " cd"}},              // an indent wider than half the line
  };
  for (const Case& c : cases) EXPECT_EQ(wrap_record(c.record, c.width), c.pieces) << c.record << c.width;
}

// A terminal of 24 columns gets the notice in pieces, also where it is shown
// again after the clear; other records stay whole.
TEST(ConsoleLines, NoticesWrapOnANarrowTerminal) {
  class NarrowScreen final : public Screen {
   public:
    void write(std::string_view chars) override { out += chars; }
    void clear() override { out += '\f'; }
    void flush() override {}
    bool is_terminal() const override { return true; }
    int32_t width() const override { return 24; }
    std::string out;
  };
  NarrowScreen screen;
  std::istringstream in;
  const auto keyboard = stream_keyboard(in);
  Console c(screen, *keyboard);
  c.notice("    Out of range: 1025 (allowed: 4 to 1023)");
  c.clrscr();
  c.show(" A record longer than twenty-four columns");
  c.end_line();
  EXPECT_EQ(screen.out,
            "   Out of range: 1025\n   (allowed: 4 to 1023)\f"
            "   Out of range: 1025\n   (allowed: 4 to 1023)\nA record longer than twenty-four columns\n");
}

TEST(ConsoleLines, WaitKeyAndPauseEachTakeOneLine) {
  const auto run = run_script(
      [](Console& c) {
        c.prompt(" Press any Key to Continue");
        c.waitky();
        c.pause();
        c.show_list({integer(c.read_menu())});
      },
      "anything\ntext before enter\n7\n");
  EXPECT_EQ(run.screen,
            "Press any Key to Continue\nPause.\nPlease press <return> to continue.\n"
            "            7\n");
}

TEST(ConsoleEnds, StopsCarryTheirStatus) {
  const auto plain = run_script(
      [](Console& c) {
        c.prompt(" Q-->");
        c.plain_stop();
      },
      "");
  EXPECT_EQ(plain.screen, "Q-->\nStop - Program terminated.\n");
  EXPECT_EQ(plain.status, kStatusStopped);
  const auto done = run_script([](Console& c) { c.stop("The Design is Completed", kStatusCompleted); }, "");
  EXPECT_EQ(done.screen, "The Design is Completed\n");
  EXPECT_EQ(done.status, kStatusCompleted);
}

TEST(ConsoleEnds, FatalInputErrorNamesWhatWasTyped) {
  struct Case {
    std::function<void(Console&)> read;
    const char* answer;
    const char* message;
  };
  const Case cases[] = {
      {[](Console& c) { c.read_real(14, 7); }, "  abc  \n", "Input error: \"abc\" is not a valid number"},
      {[](Console& c) { c.read_count(); }, "12x45678\n", "Input error: \"12x45\" is not a valid number"},
      {[](Console& c) { c.read_free_int(0); }, "\n1.5\n", "Input error: \"1.5\" is not a valid number"},
      {[](Console& c) { c.read_free_real(0); }, "1e99\n", "Input error: \"1e99\" is too large for a number"},
  };
  for (const Case& c : cases) {
    const auto run = run_script(c.read, c.answer);
    EXPECT_EQ(run.status, kStatusInputError) << c.answer;
    EXPECT_NE(run.screen.find(c.message), std::string::npos) << run.screen;
  }
}

// A line no user types (binary data, /dev/zero) is the fatal input error,
// given up after the bound; a line of exactly the bound is still read.
TEST(ConsoleEnds, AnswerLinesBeyondTheBoundAreTheInputError) {
  const std::string longest(kMaxAnswerLength, ' ');
  const std::string too_long = longest + "1";
  const char* message = "Input error: an answer line longer than 4096 characters";
  const std::pair<std::function<void(Console&)>, std::string> reads[] = {
      {[](Console& c) { c.read_menu(); }, too_long + "\n"},
      {[](Console& c) { c.read_real(14, 7); }, too_long},  // no line end at all
      {[](Console& c) { c.waitky(); }, too_long + "\n"},
      {[](Console& c) { c.pause(); }, std::string(100000, '\0')},
  };
  for (const auto& [read, input] : reads) {
    const auto run = run_script(read, input);
    EXPECT_EQ(run.status, kStatusInputError) << input.size();
    EXPECT_NE(run.screen.find(message), std::string::npos) << run.screen.substr(0, 200);
  }
  int32_t menu = -1;
  std::string answer(1, '7');  // the longest line, its first character a 7
  answer.append(longest, 1);
  answer += "\r\n";
  const auto run = run_script([&](Console& c) { menu = c.read_menu(); }, answer);
  EXPECT_EQ(run.status, kStatusCompleted);
  EXPECT_EQ(menu, 7);
}

TEST(ConsoleEnds, EndOfInputAtEveryKindOfRead) {
  const std::pair<std::function<void(Console&)>, const char*> reads[] = {
      {[](Console& c) { c.waitky(); }, ""},
      {[](Console& c) { c.pause(); }, ""},
      {[](Console& c) {
         for (;;) c.read_menu();
       },
       "5\n\n"},  // a re-prompt loop must still end
      {[](Console& c) { c.read_real(15, 9); }, ""},
      {[](Console& c) { c.read_free_real(1.0f); }, "\n\n"},  // blank lines are skipped to the end
  };
  for (const auto& [read, input] : reads) {
    const auto run = run_script(read, input);
    EXPECT_EQ(run.status, kStatusInputEnded);
    EXPECT_NE(run.screen.find("Input ended before the design was finished\n"), std::string::npos);
  }
}

TEST(ConsoleReads, FreeFormSkipsBlankLinesAndKeepsValuesOnNullAnswers) {
  float values[4] = {};
  int32_t menu = 0;
  run_script(
      [&](Console& c) {
        values[0] = c.read_free_real(5.0f);
        values[1] = c.read_free_real(6.0f);
        values[2] = c.read_free_real(7.0f);
        values[3] = c.read_free_real(8.0f);
        menu = c.read_free_int(9);
      },
      "\n   \n1.0E3 rest\n,\n/\n2*2.5\n 3 4\n");
  EXPECT_EQ(values[0], 1000.0f);
  EXPECT_EQ(values[1], 6.0f);
  EXPECT_EQ(values[2], 7.0f);
  EXPECT_EQ(values[3], 2.5f);
  EXPECT_EQ(menu, 3);
}

TEST(ConsoleReads, WindowsLineEndsAreAccepted) {
  int32_t n = 0;
  run_script([&](Console& c) { n = c.read_count(); }, "21\r\n");
  EXPECT_EQ(n, 21);
}

}  // namespace
}  // namespace console

namespace console {
namespace {

// Answers typed at a terminal: the keyboard echoes them.
class TypedKeyboard : public Keyboard {
 public:
  explicit TypedKeyboard(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  KeyRead read_line(std::string& line) override {
    if (next_ == lines_.size()) return KeyRead::Ended;
    line = lines_[next_++];
    return KeyRead::Got;
  }
  KeyRead wait_key() override { return KeyRead::Got; }
  bool echoes() const override { return true; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// At a terminal an answer that is not a number is asked again with its
// message, for every kind of read; from a pipe it ends the run (above).
TEST(ConsoleReads, ATypedAnswerThatIsNotANumberIsAskedAgain) {
  const std::pair<std::function<double(Console&)>, double> reads[] = {
      {[](Console& c) { return c.read_menu(); }, 3},
      {[](Console& c) { return c.read_count(); }, 3},
      {[](Console& c) { return c.read_real(14, 7); }, 3e-7},
      {[](Console& c) { return c.read_free_int(0); }, 3},
      {[](Console& c) { return c.read_free_real(0); }, 3},
  };
  for (const auto& [read, expected] : reads) {
    std::ostringstream out;
    const std::unique_ptr<Screen> screen = stream_screen(out);
    TypedKeyboard keyboard({"x", "3"});
    Console c(*screen, keyboard);
    EXPECT_FLOAT_EQ(static_cast<float>(read(c)), static_cast<float>(expected));
    EXPECT_NE(out.str().find("Input error: \"x\" is not a valid number; type it again"), std::string::npos)
        << out.str();
  }
}

}  // namespace
}  // namespace console
