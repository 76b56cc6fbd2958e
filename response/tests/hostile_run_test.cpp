// The programs as processes in hostile surroundings: a full standard
// output, a file system that fills up, a folder as input, standard error
// apart from the screen, and a signal that ends a designer while GRAPH
// holds the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console/tests/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using console::testing::copy_program;
using console::testing::file_text;
using console::testing::script;
using console::testing::write_text_file;

using console::testing::program_path;

struct Outcome {
  int exit_status = -1;
  std::string out, err;  // "" when standard output is not a file here
};

// Runs `name` with standard input from `input_file`, standard output to
// `out_file` and standard error to its own file; `file_size_limit` bytes
// (0: none) limit every file it writes, as a full file system would.
Outcome run_apart(const std::string& name, const std::string& input_file, const std::string& out_file,
                  rlim_t file_size_limit = 0, const char* argument = nullptr) {
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(input_file.c_str(), O_RDONLY);
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (file_size_limit != 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{file_size_limit, file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    alarm(20);  // a program that hangs (on a FIFO, say) ends by SIGALRM
    const std::string path = program_path(name);
    execl(path.c_str(), name.c_str(), argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  Outcome outcome;
  int status = 0;
  if (waitpid(child, &status, 0) == child && WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  outcome.err = file_text("stderr.txt");
  if (out_file != "/dev/full") outcome.out = file_text(out_file);
  return outcome;
}

// One whole design of each program, nothing plotted.
const std::vector<std::pair<std::string, std::string>> kDesigns = {
    {"narvok", script({"", "4", "1", "1", "1", "21", ".25", ""})},
    {"dravon", script({"", "4", "1", "1", "31", "2", "0", ".2", ".25", ".5", "1.", "0", "1.", "1.", ""})},
    {"tormesk", script({"", "1", "2000", "1000", "10000", "40", "1", "0"})},
    {"selvani", script({"", "1", "2000", "1000", "10000", "40", "1", "0"})},
};

class HostileRun : public console::testing::TempDirTest {};

// A screen that could not be written is no completed run.
TEST_F(HostileRun, StandardOutputThatCannotBeWrittenIsStatusFive) {
  for (const auto& [name, answers] : kDesigns) {
    write_text_file("answers", answers);
    const Outcome run = run_apart(name, "answers", "/dev/full");
    EXPECT_EQ(run.exit_status, 5) << name;
    EXPECT_NE(run.err.find("Cannot write standard output: No space left on device"), std::string::npos)
        << name << ": " << run.err;
  }
}

// GRAPH too: an SVG or a screen that could not be written is status 5.
TEST_F(HostileRun, GraphThatCannotWriteIsStatusFive) {
  std::string data;
  for (int i = 0; i < 513; ++i) data += " 0.5\r\n";
  write_text_file("LINPLOT.DAT", data);
  write_text_file("answers", "");
  EXPECT_EQ(run_apart("GRAPH", "answers", "/dev/full", 0, "LINPLOT").exit_status, 5);
  EXPECT_EQ(run_apart("GRAPH", "answers", "screen.txt", 0, "LINPLOT").exit_status, 0);
  fs::remove("LINPLOT.svg");
  fs::create_directories("LINPLOT.svg/in");
  const Outcome blocked = run_apart("GRAPH", "answers", "screen.txt", 0, "LINPLOT");
  EXPECT_EQ(blocked.exit_status, 5);
  EXPECT_NE(blocked.err.find("LINPLOT.svg"), std::string::npos) << blocked.err;
}

// Whatever lies in a log's place, the run touches nothing beyond it: a
// link's target, a FIFO, a previous log under a backup that is a folder.
TEST_F(HostileRun, ALogsPlaceHoldingAnythingButARegularFileIsRefused) {
  fs::create_directory("outside");
  fs::create_directory("work");
  ASSERT_EQ(chdir("work"), 0);
  struct Case {
    std::string program, answers;
    std::function<void()> make;
    std::string named;
  };
  const std::vector<Case> cases = {
      {"tormesk", kDesigns[2].second, [] { fs::create_symlink("../outside/victim", "tormesk.log"); },
       "Cannot write \"tormesk.log\": it is a symbolic link"},
      {"selvani", kDesigns[3].second, [] { fs::create_symlink("../outside/created", "selvani.log"); },
       "Cannot write \"selvani.log\": it is a symbolic link"},
      {"tormesk", kDesigns[2].second, [] { mkfifo("tormesk.log", 0666); },
       "Cannot write \"tormesk.log\": it is not a regular file"},
      {"narvok", kDesigns[0].second,
       [] {
         write_text_file("narvok.LOG", "previous log");
         fs::create_directories("narvok.BAK/inside");
       },
       "Cannot write \"narvok.BAK\": it is a folder"},
      {"dravon", kDesigns[1].second, [] { fs::create_symlink("../outside/victim", "dravon.LOG"); },
       "Cannot write \"dravon.LOG\": it is a symbolic link"},
  };
  for (const Case& c : cases) {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    write_text_file("../outside/victim", "precious");
    c.make();
    write_text_file("answers", c.answers);
    const Outcome run = run_apart(c.program, "answers", "screen.txt");
    EXPECT_EQ(run.exit_status, 5) << c.named;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << c.named << ": " << run.err;
    EXPECT_EQ(file_text("../outside/victim"), "precious") << c.named;
    EXPECT_FALSE(fs::exists("../outside/created")) << c.named;
    if (c.program == "narvok") {
      EXPECT_EQ(file_text("narvok.LOG"), "previous log");
    }
  }
  ASSERT_EQ(chdir(".."), 0);
}

// A name given to GRAPH reaches its messages escaped, whatever it holds.
TEST_F(HostileRun, GraphEscapesTheNamesInItsMessages) {
  write_text_file("answers", "");
  for (const char* name : {"\x1b]0;owned\x07", "\x1b]0;owned\x07.sos", "\x1b[2J.dat"}) {
    const Outcome run = run_apart("GRAPH", "answers", "screen.txt", 0, name);
    EXPECT_EQ(run.exit_status, 1) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\\x1B"), std::string::npos) << run.err;
  }
}

// With the screen in a file, the user still sees what went wrong.
TEST_F(HostileRun, DiagnosticsReachStandardErrorToo) {
  struct Case {
    std::string name, answers, diagnostic;
    int status;
  };
  const std::vector<Case> cases = {
      {"narvok", kDesigns[0].second, "Cannot write \"filter.dat\": ", 5},
      {"dravon", kDesigns[1].second, "Cannot write \"filter.dat\": ", 5},
      {"tormesk", kDesigns[2].second, "Cannot write \"filter.sos\": ", 5},
      {"narvok", script({"", "4", "1", "x"}), "Input error: \"x\" is not a valid number", 2},
      {"selvani", script({"", "1"}), "Input ended before the design was finished", 3},
  };
  fs::create_directories("filter.dat/in");
  fs::create_directories("filter.sos/in");
  for (const Case& c : cases) {
    write_text_file("answers", c.answers);
    const Outcome run = run_apart(c.name, "answers", "screen.txt");
    EXPECT_EQ(run.exit_status, c.status) << c.name;
    EXPECT_NE(run.err.find(c.name + ": " + c.diagnostic), std::string::npos) << c.name << ": " << run.err;
    EXPECT_NE(run.out.find(c.diagnostic), std::string::npos) << c.name;
  }
}

// A file system that fills up mid-log: the log ends on its last whole
// record and the run says it is incomplete.
TEST_F(HostileRun, AFullFileSystemLeavesTheLogOnAWholeRecordAndStatusFive) {
  for (const auto& [name, answers] : kDesigns) {
    for (const char* stale : {"narvok.LOG", "dravon.LOG", "tormesk.log", "selvani.log"}) fs::remove(stale);
    write_text_file("answers", answers);
    const Outcome run = run_apart(name, "answers", "screen.txt", 700);
    EXPECT_EQ(run.exit_status, 5) << name;
    std::string log;
    for (const char* file : {"narvok.LOG", "dravon.LOG", "tormesk.log", "selvani.log"}) {
      if (fs::exists(file)) log = file_text(file);
    }
    ASSERT_GE(log.size(), 2u) << name;
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n") << name;
    EXPECT_NE(run.err.find("Cannot write"), std::string::npos) << name << ": " << run.err;
  }
}

TEST_F(HostileRun, AFolderAsInputIsAReadError) {
  fs::create_directory("answers");
  for (const auto& [name, answers] : kDesigns) {
    const Outcome run = run_apart(name, "answers", "screen.txt");
    EXPECT_EQ(run.exit_status, 2) << name;
    EXPECT_NE(run.out.find("Input error: the answers cannot be read (Is a directory)"), std::string::npos)
        << name << ": " << run.out;
  }
}

// An ending signal for a designer while GRAPH waits for its key at the
// terminal: GRAPH ends too (nothing holds the terminal afterwards) and the
// terminal is back in its own mode.
TEST_F(HostileRun, AnEndingSignalDuringTheViewerEndsTheViewerToo) {
  const std::string narvok = copy_program("narvok", "bin");
  copy_program("GRAPH", "bin");
  // SIGINT and SIGQUIT sent to the designer alone (not by the keyboard,
  // whose keys belong to GRAPH) end it too.
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // As a user's shell starts it, whatever this test inherited.
      signal(SIGINT, SIG_DFL);
      signal(SIGQUIT, SIG_DFL);
      execl(narvok.c_str(), "narvok", static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string shown;
    auto read_for = [&](double seconds, const std::string& until) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      while (std::chrono::steady_clock::now() < end &&
             (until.empty() || shown.find(until) == std::string::npos)) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return false;  // every holder of the terminal is gone
        shown.append(buf, static_cast<std::size_t>(n));
      }
      return true;
    };
    // Each answer once the program waits for it in the mode that takes
    // it: a key in raw mode, a line in line mode.
    auto line_mode = [master] {
      termios mode{};
      return tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) != 0;
    };
    std::size_t seen = 0;
    auto type = [&](const std::string& text) {
      const bool key = text.back() != '\n';
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (std::chrono::steady_clock::now() < end && (shown.size() == seen || line_mode() == key)) {
        read_for(0.05, "");
      }
      read_for(0.05, "");
      seen = shown.size();
      ASSERT_EQ(write(master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    for (const char* answer : {"x", "1\n", "1\n", "0\n", "1\n", "1\n", "21\n", ".25\n"}) type(answer);
    read_for(30, "Press any key to return");
    ASSERT_NE(shown.find("Press any key to return"), std::string::npos) << shown;
    kill(pid, sig);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    termios mode{};
    ASSERT_EQ(tcgetattr(master, &mode), 0);
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO)) << "signal " << sig;
    // GRAPH held the terminal too: once it is gone, the terminal hangs up.
    EXPECT_FALSE(read_for(3, "")) << "signal " << sig << ": the terminal is still held";
    close(master);
  }
}

// Ctrl-Z at a key wait, under a shell with job control: while the program
// is stopped the terminal is in its own mode again; `fg` brings back the
// raw key wait and shows its prompt again, and the run goes on. At GRAPH's
// key wait the whole job stops, the designer waiting for it too. At a
// question answered on the line below it (tormesk's edges, the menus),
// `fg` shows the question again.
TEST_F(HostileRun, CtrlZGivesTheTerminalBackAndFgResumesTheKeyWait) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "needs bash for its job control";
  const std::string narvok = copy_program("narvok", "bin");
  copy_program("GRAPH", "bin");
  using console::testing::PtyInput;
  // The line for the shell's read, typed in the terminal's own mode, lets
  // the next key wait for the raw mode that fg brings back.
  struct Case {
    const char* name;
    std::string program;
    std::string stop_at;  // shown before the Ctrl-Z
    bool key_wait;        // the Ctrl-Z comes at a key wait (raw), else at a question
    std::vector<PtyInput> before_stop;
    std::string prompt;  // shown again after fg
    std::vector<PtyInput> after_fg;
  };
  const std::vector<Case> cases = {
      {"narvok's key wait",
       narvok,
       "",
       true,
       {},
       "\x1b[37;40mPress any Key to Continue",
       {{"x", true}, {"4\n"}, {"0\n"}, {"\n"}}},
      {"GRAPH's key wait",
       narvok,
       "Press any key to return",
       true,
       {{"x", true}, {"1\n"}, {"1\n"}, {"0\n"}, {"1\n"}, {"1\n"}, {"21\n"}, {".25\n"}},
       "normalised frequency (f/fs)",  // the plot drawn again
       {{"y", true}, {"0\n"}}},
      {"tormesk's edge question",
       console::testing::program_path("tormesk"),
       "Enter Stopband Cutoff",
       false,
       {{"\n", false, "press <return>"}, {"1\n", false, "Enter 1,2,3,4"}},
       "\x1b[37;40mEnter Stopband Cutoff Freq. in Rad/Sec...",
       {{"2000\n"}, {"1000\n"}, {"10000\n"}, {"40\n"}, {"1\n"}, {"0\n"}}},
      {"selvani's menu",
       console::testing::program_path("selvani"),
       "Enter 1,2,3,4, or 0",
       false,
       {{"\n", false, "press <return>"}},
       "\x1b[37;40mEnter 1,2,3,4, or 0......",
       {{"0\n"}}},
  };
  for (const Case& c : cases) {
    std::vector<PtyInput> inputs = c.before_stop;
    inputs.push_back({"\x1a", c.key_wait, c.stop_at});
    inputs.push_back({"\n", false, "MODE"});
    // The answers after fg wait for the question shown again, so that none
    // is typed (and echoed) before the program has resumed.
    std::vector<PtyInput> after_fg = c.after_fg;
    if (!after_fg.empty() && after_fg.front().after.empty()) after_fg.front().after = c.prompt;
    inputs.insert(inputs.end(), after_fg.begin(), after_fg.end());
    const std::string shell =
        c.program +
        "; echo; echo \"MODE: $(stty -a | grep -o -- '-\\?icanon') $(stty -a | grep -o -- "
        "' -\\?echo ')\"; read -r; fg; echo \"END=$?\"";
    const console::testing::ProcessRun run = console::testing::run_on_pty(
        "/bin/bash", {"--norc", "--noprofile", "-m", "-c", shell}, inputs, {}, 80, 25);
    EXPECT_NE(run.output.find("Stopped"), std::string::npos) << c.name << run.output;
    EXPECT_NE(run.output.find("MODE: icanon  echo "), std::string::npos) << c.name << run.output;
    const std::size_t resumed = run.output.find("MODE");
    ASSERT_NE(resumed, std::string::npos) << c.name;
    EXPECT_NE(run.output.find(c.prompt, resumed), std::string::npos) << c.name << run.output;
    EXPECT_NE(run.output.find("END=0"), std::string::npos) << c.name << run.output;
  }
}

}  // namespace
