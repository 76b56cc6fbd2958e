// The plotting stage: which files are written, in which order against the
// viewer starts and screen clears, and what the files hold.
#include "response/plot_stage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/tests/test_support.hpp"
#include "viewer_fixture.hpp"

namespace {

using console::testing::file_lines;
using console::testing::file_text;
using response::PlotChoices;
using response::StageFlavour;

const char* const kFiles[] = {"LINPLOT.DAT", "LOGPLOT.DAT", "PHAPLOT.DAT"};
const std::string kOldContent = " left by an earlier design\r\n";

// A screen that notes each clear in the shared event list.
class RecordingScreen : public console::Screen {
 public:
  explicit RecordingScreen(std::vector<std::string>& events) : events_(events) {}
  void write(std::string_view chars) override { text += chars; }
  void clear() override { events_.push_back("clear"); }
  void flush() override {}
  bool is_terminal() const override { return false; }
  std::string text;

 private:
  std::vector<std::string>& events_;
};

class NoKeys : public console::Keyboard {
 public:
  console::KeyRead read_line(std::string&) override { return console::KeyRead::Ended; }
  console::KeyRead wait_key() override { return console::KeyRead::Ended; }
  bool echoes() const override { return false; }
};

// Plot files this process holds open (none may be open while the viewer
// runs: each file is closed before its plot is shown).
int open_plot_files() {
  int open = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
    if (!ec && target.size() > 4 && target.ends_with(".DAT")) ++open;
  }
  return open;
}

// The files rewritten so far, with their line counts: "LINPLOT.DAT:513 ...".
std::string rewritten_files() {
  std::string out;
  if (const int open = open_plot_files(); open > 0) out += "OPEN:" + std::to_string(open) + " ";
  for (const char* f : kFiles) {
    if (std::filesystem::is_regular_file(f) && file_text(f) != kOldContent) {
      out += std::string(out.empty() ? "" : " ") + f + ":" + std::to_string(file_lines(f).size());
    }
  }
  return out;
}

class PlotStage : public console::testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (const char* f : kFiles) console::testing::write_text_file(f, kOldContent);
  }

  // Runs the stage on h and returns its events: "clear" and, for each
  // viewer start, "<plot> [<files rewritten by then>]".
  std::vector<std::string> run(const PlotChoices& choices, StageFlavour flavour,
                               const std::vector<float>& h) {
    std::vector<std::string> events;
    RecordingScreen screen(events);
    NoKeys keys;
    console::Console console(screen, keys);
    response::TransformArray re{}, im{};
    re.fill(9.0f);  // garbage past h must be cleared by the stage
    im.fill(9.0f);
    for (size_t i = 0; i < h.size(); ++i) {
      re[i] = h[i];
      im[i] = 0.0f;
    }
    response::run_plot_stage(
        console, choices, flavour, static_cast<int32_t>(h.size()), re, im,
        [&](const std::string& plot) { events.push_back(plot + " [" + rewritten_files() + "]"); });
    screen_text = screen.text;
    return events;
  }
  std::string screen_text;
};

TEST_F(PlotStage, FileAndViewerOrderForEveryChoice) {
  const std::string lin = "LINPLOT.DAT:513", log = "LOGPLOT.DAT:513", pha = "PHAPLOT.DAT:513";
  struct Case {
    int32_t plot_type, magnitude_type;
    StageFlavour flavour;
    std::vector<std::string> events;
    std::string rewritten;  // after the stage
  };
  const auto N = StageFlavour::Narvok;
  const auto D = StageFlavour::Dravon;
  const std::vector<Case> cases = {
      {4, 3, N, {}, ""},
      {4, 3, D, {}, ""},
      {2, 3, N, {"clear", "PHAPLOT [" + pha + "]"}, pha},
      {1, 1, N, {"clear", "LINPLOT [" + lin + "]"}, lin},
      {1, 2, N, {"clear", "LOGPLOT [" + lin + " " + log + "]"}, lin + " " + log},
      {1,
       3,
       N,
       {"clear", "LINPLOT [" + lin + "]", "clear", "LOGPLOT [" + lin + " " + log + "]"},
       lin + " " + log},
      {3,
       3,
       N,
       {"clear", "LINPLOT [" + lin + "]", "clear", "LOGPLOT [" + lin + " " + log + "]", "clear",
        "PHAPLOT [" + lin + " " + log + " " + pha + "]"},
       lin + " " + log + " " + pha},
      // dravon shows the linear plot of "both magnitude plots" without a clear.
      {3,
       3,
       D,
       {"LINPLOT [" + lin + "]", "clear", "LOGPLOT [" + lin + " " + log + "]", "clear",
        "PHAPLOT [" + lin + " " + log + " " + pha + "]"},
       lin + " " + log + " " + pha},
      {3,
       1,
       D,
       {"clear", "LINPLOT [" + lin + "]", "clear", "PHAPLOT [" + lin + " " + pha + "]"},
       lin + " " + pha},
      {3,
       2,
       N,
       {"clear", "LOGPLOT [" + lin + " " + log + "]", "clear",
        "PHAPLOT [" + lin + " " + log + " " + pha + "]"},
       lin + " " + log + " " + pha},
      // Unknown plot types behave as 1, unknown magnitude types as 2.
      {0, 1, D, {"clear", "LINPLOT [" + lin + "]"}, lin},
      {5, 2, D, {"clear", "LOGPLOT [" + lin + " " + log + "]"}, lin + " " + log},
      {9, 3, D, {"LINPLOT [" + lin + "]", "clear", "LOGPLOT [" + lin + " " + log + "]"}, lin + " " + log},
      {1, 0, N, {"clear", "LOGPLOT [" + lin + " " + log + "]"}, lin + " " + log},
      {1, 7, D, {"clear", "LOGPLOT [" + lin + " " + log + "]"}, lin + " " + log},
  };
  for (const Case& c : cases) {
    for (const char* f : kFiles) console::testing::write_text_file(f, kOldContent);
    const auto events = run({c.plot_type, c.magnitude_type}, c.flavour, {0.25f, 0.5f, 0.25f});
    const std::string label = "plot " + std::to_string(c.plot_type) + " magnitude " +
                              std::to_string(c.magnitude_type) + (c.flavour == N ? " narvok" : " dravon");
    EXPECT_EQ(events, c.events) << label;
    EXPECT_EQ(rewritten_files(), c.rewritten) << label;
    EXPECT_EQ(screen_text, "") << label;
  }
}

// h(1) = 1: flat response. Every line is a list-directed real with CR LF;
// the phase is a negative zero and must print as zero.
TEST_F(PlotStage, SingleCoefficientFilesHoldExactLines) {
  run({3, 3}, StageFlavour::Narvok, {1.0f});
  struct Want {
    const char* file;
    std::string line;
  };
  for (const Want& w :
       {Want{"LINPLOT.DAT", "          1.0000000"}, Want{"LOGPLOT.DAT", "           .0000000"},
        Want{"PHAPLOT.DAT", "           .0000000"}}) {
    const std::string one = w.line + "\r\n";
    std::string whole;
    for (int i = 0; i < 513; ++i) whole += one;
    EXPECT_EQ(file_text(w.file), whole) << w.file;
  }
}

// h = (1/2, 1/2): |H|^2 = cos^2(pi f), zero at half the sampling frequency.
TEST_F(PlotStage, TwoTapAverageReachesTheFloorAtNyquist) {
  for (StageFlavour flavour : {StageFlavour::Narvok, StageFlavour::Dravon}) {
    run({3, 3}, flavour, {0.5f, 0.5f});
    const auto lin = file_lines("LINPLOT.DAT");
    const auto log = file_lines("LOGPLOT.DAT");
    const auto pha = file_lines("PHAPLOT.DAT");
    ASSERT_EQ(lin.size(), 513u);
    ASSERT_EQ(log.size(), 513u);
    ASSERT_EQ(pha.size(), 513u);
    EXPECT_EQ(lin[0], "          1.0000000");
    EXPECT_EQ(log[0], "           .0000000");
    EXPECT_EQ(log[512], "        -70.0000000");
    EXPECT_EQ(pha[0], "           .0000000");
    for (size_t i = 0; i < 513; ++i) {
      const double f = i / 1024.0;
      ASSERT_NEAR(std::stod(lin[i]), std::pow(std::cos(M_PI * f), 2), 1e-6) << i;
      if (i < 500) {  // the phase of a near-zero response is noise
        ASSERT_NEAR(std::stod(pha[i]), -180.0 * f, 1e-3) << i;
        ASSERT_NEAR(std::stod(log[i]), 20.0 * std::log10(std::cos(M_PI * f)), 1e-3) << i;
      }
    }
  }
}

// All coefficients zero: no NaN, a flat zero and the floor.
TEST_F(PlotStage, AllZeroCoefficientsGiveZeroAndTheFloor) {
  run({1, 3}, StageFlavour::Narvok, {0.0f, 0.0f, 0.0f});
  for (const auto& line : file_lines("LINPLOT.DAT")) ASSERT_EQ(line, "           .0000000");
  for (const auto& line : file_lines("LOGPLOT.DAT")) ASSERT_EQ(line, "        -70.0000000");
  EXPECT_EQ(file_lines("LOGPLOT.DAT").size(), 513u);
}

// A plot file that cannot be created is reported by name; its plot is not
// shown and the stage goes on.
TEST_F(PlotStage, UncreatableFileIsReportedAndItsPlotSkipped) {
  std::filesystem::remove("LINPLOT.DAT");
  std::filesystem::create_directory("LINPLOT.DAT");
  const auto events = run({3, 3}, StageFlavour::Narvok, {0.25f, 0.5f, 0.25f});
  EXPECT_NE(screen_text.find("\"LINPLOT.DAT\""), std::string::npos) << screen_text;
  const std::vector<std::string> want = {"clear", "LOGPLOT [LOGPLOT.DAT:513]", "clear",
                                         "PHAPLOT [LOGPLOT.DAT:513 PHAPLOT.DAT:513]"};
  EXPECT_EQ(events, want);
}

// A notice of the design (a window's report) is shown again after a clear
// on a terminal; the viewer then clears the screen for its plot, so the
// notice must come back after the clear that follows the last plot, where
// the dialogue's next screen is read. A transcript keeps it once.
TEST_F(PlotStage, NoticesOutliveThePlotsOnATerminal) {
  const std::string report = "KAISER WINDOW-NF=   21 BETA=   5.6533";
  for (const bool terminal : {true, false}) {
    for (const auto& [plot_type, flavour] :
         {std::pair{3, StageFlavour::Narvok}, std::pair{3, StageFlavour::Dravon},
          std::pair{1, StageFlavour::Narvok}}) {
      const console::testing::ScriptRun run = console::testing::run_script(
          [&](console::Console& c) {
            c.notice(" " + report);
            response::TransformArray re{}, im{};
            re[0] = 1.0f;
            response::run_plot_stage(c, {plot_type, 3}, flavour, 1, re, im, [](const std::string&) {});
            c.clrscr();
            c.show(" Select the Filter Type");
          },
          "", terminal);
      const std::string last_screen = run.screen.substr(run.screen.rfind('\f') + 1);
      EXPECT_EQ(last_screen, terminal ? report + "\nSelect the Filter Type\n" : "Select the Filter Type\n")
          << plot_type << " " << terminal << "\n"
          << run.screen;
      std::size_t shown = 0;
      for (std::size_t at = run.screen.find(report); at != std::string::npos;
           at = run.screen.find(report, at + 1)) {
        ++shown;
      }
      if (!terminal) {
        EXPECT_EQ(shown, 1u) << run.screen;
      }
    }
  }
}

// The whole road with the real viewer start: the stand-in GRAPH found on
// PATH sees each file complete when it starts.
using PlotStageWithGraph = response::testing::ViewerFixture;
TEST_F(PlotStageWithGraph, GraphStartsOnEachCompleteFile) {
  install("p1/GRAPH");
  std::vector<std::string> events;
  RecordingScreen screen(events);
  NoKeys keys;
  console::Console console(screen, keys);
  response::TransformArray re{}, im{};
  re[0] = 1.0f;
  response::run_plot_stage(console, {3, 3}, StageFlavour::Dravon, 1, re, im, response::graph_viewer());
  const std::vector<Start> starts = take_starts();
  ASSERT_EQ(starts.size(), 3u);
  const char* const plots[] = {"LINPLOT", "LOGPLOT", "PHAPLOT"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(starts[i].plot, plots[i]);
    EXPECT_EQ(starts[i].argv0, "GRAPH");
    EXPECT_EQ(starts[i].data_lines, 513);
  }
}

}  // namespace
