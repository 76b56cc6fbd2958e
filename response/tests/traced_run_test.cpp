// narvok under ptrace, its system calls counted:
//  - a design killed at any moment leaves every file it writes whole: the
//    coefficient and plot files hold their old complete contents or their
//    new complete ones, and the log ends with a complete record. The
//    designer is killed (SIGKILL, which it cannot handle) right after its
//    n-th system call that changes a file, for every n until it ends on
//    its own;
//  - a design with no viewer to be found creates no process at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using console::testing::copy_program;
using console::testing::file_exists;
using console::testing::file_text;
using console::testing::script;
using console::testing::write_text_file;

// The system calls after which the program is killed: every one that
// writes, creates, truncates, renames, removes or closes a file.
bool changes_files(long nr) {
  static const std::set<long> calls = {
      SYS_write,     SYS_writev,    SYS_pwrite64, SYS_pwritev,  SYS_openat,
      SYS_close,     SYS_ftruncate, SYS_renameat, SYS_unlinkat,
#ifdef SYS_renameat2
      SYS_renameat2,
#endif
#ifdef SYS_open
      SYS_open,      SYS_creat,     SYS_rename,   SYS_unlink,
#endif
  };
  return calls.count(nr) != 0;
}

bool creates_process(long nr) {
  static const std::set<long> calls = {
      SYS_clone,
#ifdef SYS_clone3
      SYS_clone3,
#endif
#ifdef SYS_fork
      SYS_fork,
      SYS_vfork,
#endif
  };
  return calls.count(nr) != 0;
}

struct TracedRun {
  bool killed = false;
  int counted = 0;     // the system calls that `counted_call` picked
  int end_signal = 0;  // the signal that ended the program, 0 when it exited
};

// What a traced run does beside counting.
struct Tracing {
  int kill_signal = SIGKILL;  // sent right after the kill_after-th counted call
  int ignored_at_start = 0;   // a signal the program inherits ignored (as under nohup)
  // Called at the entry of every system call, with the program stopped.
  std::function<void(pid_t, const __ptrace_syscall_info&)> on_entry;
};

// Runs `program` with standard input from `input_file`, counting the
// system calls `counted_call` picks (given the program and the call's
// entry), and kills it right after the `kill_after`-th of them (never
// with kill_after = 0). A signal other than SIGKILL is handled by the
// program, which is traced on until it ends.
TracedRun run_traced(const std::string& program, const std::string& input_file,
                     const std::function<bool(pid_t, const __ptrace_syscall_info&)>& counted_call,
                     int kill_after, const Tracing& tracing = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (tracing.ignored_at_start != 0) signal(tracing.ignored_at_start, SIG_IGN);
    const int in = open(input_file.c_str(), O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    dup2(in, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    setenv("PATH", "/nonexistent", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the leak check would attach with ptrace
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);  // the SIGSTOP before exec
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
  TracedRun run;
  __ptrace_syscall_info entered{};
  entered.entry.nr = static_cast<__u64>(-1);
  int pass_signal = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass_signal)));
    pass_signal = 0;
    if (waitpid(pid, &status, 0) != pid) return run;
    if (WIFEXITED(status)) return run;
    if (WIFSIGNALED(status)) {
      run.end_signal = WTERMSIG(status);
      return run;
    }
    if (!WIFSTOPPED(status)) continue;
    if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info{};
      ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info);
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        entered = info;
        if (tracing.on_entry) tracing.on_entry(pid, info);
      } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && !run.killed && counted_call(pid, entered) &&
                 ++run.counted == kill_after) {
        kill(pid, tracing.kill_signal);
        run.killed = true;
        if (tracing.kill_signal == SIGKILL) {
          waitpid(pid, &status, 0);
          run.end_signal = SIGKILL;
          return run;
        }
      }
    } else if (WSTOPSIG(status) != SIGTRAP) {
      pass_signal = WSTOPSIG(status);  // an ordinary signal goes on to the program
    }
  }
}

TracedRun run_traced(const std::string& program, const std::string& input_file, bool (*counted_call)(long),
                     int kill_after) {
  return run_traced(
      program, input_file,
      [counted_call](pid_t, const __ptrace_syscall_info& call) {
        return counted_call(static_cast<long>(call.entry.nr));
      },
      kill_after);
}

const std::vector<std::string> kWholeFiles = {"filter.dat", "LINPLOT.DAT", "LOGPLOT.DAT", "PHAPLOT.DAT"};

std::map<std::string, std::string> snapshot() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(".")) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = file_text(entry.path());
  }
  return files;
}

bool run_killed_after(const std::string& program, const std::string& input_file, int n) {
  return run_traced(program, input_file, changes_files, n).killed;
}

class TracedRuns : public console::testing::TempDirTest {};

TEST_F(TracedRuns, AKillAtAnyMomentLeavesEveryFileWhole) {
  const std::string narvok = copy_program("narvok", "bin");  // no GRAPH beside it
  fs::create_directory("work");
  fs::current_path("work");
  // Log on, every plot; the earlier design is longer, so no file can pass
  // for the other's.
  const auto design = [](const std::string& length, const std::string& cutoff) {
    return script({"", "3", "3", "1", "1", "1", length, cutoff, ""});
  };
  write_text_file("../old.in", design("31", ".2"));
  write_text_file("../new.in", design("21", ".25"));
  ASSERT_FALSE(run_killed_after(narvok, "../old.in", 1 << 30));
  const std::map<std::string, std::string> old_files = snapshot();
  ASSERT_FALSE(run_killed_after(narvok, "../new.in", 1 << 30));
  const std::map<std::string, std::string> new_files = snapshot();
  for (const std::string& name : kWholeFiles) {
    ASSERT_TRUE(old_files.count(name) && new_files.count(name)) << name;
    ASSERT_NE(old_files.at(name), new_files.at(name)) << name;
  }
  // The run that is not killed leaves nothing but its files.
  std::set<std::string> names;
  for (const auto& [name, text] : new_files) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"filter.dat", "LINPLOT.DAT", "LOGPLOT.DAT", "PHAPLOT.DAT",
                                          "narvok.LOG", "narvok.BAK"}));
  const std::string& old_log = old_files.at("narvok.LOG");
  const std::string& new_log = new_files.at("narvok.LOG");

  int kills = 0;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 5000) << "the design never ended";
    for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());
    for (const auto& [name, text] : old_files) {
      if (name != "narvok.BAK") write_text_file(name, text);
    }
    if (!run_killed_after(narvok, "../new.in", n)) break;
    ++kills;
    for (const std::string& name : kWholeFiles) {
      const std::string text = file_text(name);
      EXPECT_TRUE(text == old_files.at(name) || text == new_files.at(name))
          << name << " after kill " << n << ": " << text.size() << " bytes";
    }
    // The log is the old one (not yet rotated) or a start of the new one
    // that ends with a whole record; the backup is the old log.
    if (file_exists("narvok.LOG")) {
      const std::string log = file_text("narvok.LOG");
      const bool new_start =
          new_log.compare(0, log.size(), log) == 0 && (log.empty() || log.ends_with("\r\n"));
      EXPECT_TRUE(log == old_log || new_start) << "narvok.LOG after kill " << n;
    }
    if (file_exists("narvok.BAK")) {
      EXPECT_EQ(file_text("narvok.BAK"), old_log) << "narvok.BAK after kill " << n;
    }
  }
  RecordProperty("kills", kills);
  EXPECT_GT(kills, 20);  // the design makes many changes: each one was a kill point
}

}  // namespace

namespace {

// The viewer is looked up by checking files: no process is created for a
// candidate that is not there (three plots here, six places each).
TEST_F(TracedRuns, NoViewerFoundMeansNoProcessCreated) {
  const std::string narvok = copy_program("narvok", "bin");  // no GRAPH beside it
  write_text_file("in", script({"", "3", "3", "0", "1", "1", "21", ".25", ""}));
  const TracedRun run = run_traced(narvok, "in", creates_process, 0);
  EXPECT_EQ(run.counted, 0);
  EXPECT_EQ(console::testing::file_lines("PHAPLOT.DAT").size(), 513u);  // the design completed
}

}  // namespace

namespace {

// The file a descriptor of the traced program names.
std::string descriptor_target(pid_t pid, unsigned long long fd) {
  std::error_code error;
  const fs::path target =
      fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
  return error ? std::string() : target.filename().string();
}

// SIGTERM (a pipe run, no terminal) at any moment of a design: the program
// still ends by SIGTERM, and its log ends on a whole record and holds all
// that a SIGKILL at the same moment leaves (the records up to the last
// wait), and more: the records gathered since, which only the handler can
// have put there.
TEST_F(TracedRuns, TerminatedAtAnyMomentTheLogKeepsEveryRecord) {
  const std::string narvok = copy_program("narvok", "bin");
  fs::create_directory("work");
  fs::current_path("work");
  write_text_file("../old.in", script({"", "3", "3", "1", "1", "1", "31", ".2", ""}));
  write_text_file("../new.in", script({"", "3", "3", "1", "1", "1", "21", ".25", ""}));
  ASSERT_FALSE(run_killed_after(narvok, "../old.in", 1 << 30));
  const std::string old_log = file_text("narvok.LOG");
  ASSERT_FALSE(run_killed_after(narvok, "../new.in", 1 << 30));
  const std::string new_log = file_text("narvok.LOG");

  const auto file_changes = [](pid_t, const __ptrace_syscall_info& call) {
    return changes_files(static_cast<long>(call.entry.nr));
  };
  const auto log_after_kill = [&](int n, int signal, TracedRun& run) {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());
    write_text_file("narvok.LOG", old_log);
    Tracing tracing;
    tracing.kill_signal = signal;
    run = run_traced(narvok, "../new.in", file_changes, n, tracing);
    return file_exists("narvok.LOG") ? file_text("narvok.LOG") : std::string();
  };
  int kills = 0;
  int more_than_killed = 0;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 5000) << "the design never ended";
    TracedRun killed;
    const std::string at_sigkill = log_after_kill(n, SIGKILL, killed);
    TracedRun terminated;
    const std::string log = log_after_kill(n, SIGTERM, terminated);
    if (!terminated.killed) break;
    ++kills;
    EXPECT_EQ(terminated.end_signal, SIGTERM) << "kill " << n;
    const bool whole_start =
        new_log.compare(0, log.size(), log) == 0 && (log.empty() || log.ends_with("\r\n"));
    EXPECT_TRUE(log == old_log || whole_start) << "narvok.LOG after kill " << n;
    EXPECT_TRUE(log.starts_with(at_sigkill))
        << "kill " << n << ": " << log.size() << " bytes, " << at_sigkill.size() << " after SIGKILL";
    if (log.size() > at_sigkill.size()) ++more_than_killed;
  }
  EXPECT_GT(kills, 20);
  // The design's records are gathered while it writes its coefficient file
  // and its plots (four calls or more for each file) up to the next wait.
  RecordProperty("handler_kills", more_than_killed);
  EXPECT_GE(more_than_killed, 16);
}

// A hangup that came ignored (nohup) stays ignored while a log is open:
// the design goes on to its end, its log complete.
TEST_F(TracedRuns, AnIgnoredHangupStaysIgnored) {
  const std::string narvok = copy_program("narvok", "bin");
  write_text_file("in", script({"", "3", "3", "1", "1", "1", "21", ".25", ""}));
  ASSERT_FALSE(run_killed_after(narvok, "in", 1 << 30));
  const std::string complete_log = file_text("narvok.LOG");
  Tracing tracing;
  tracing.kill_signal = SIGHUP;
  tracing.ignored_at_start = SIGHUP;
  // The hangup comes when the log is open and the coefficients written.
  const auto after_the_coefficients = [](pid_t pid, const __ptrace_syscall_info& call) {
    return call.entry.nr == SYS_write &&
           descriptor_target(pid, call.entry.args[0]).starts_with(".filter.dat");
  };
  const TracedRun run = run_traced(narvok, "in", after_the_coefficients, 1, tracing);
  EXPECT_TRUE(run.killed);
  EXPECT_EQ(run.end_signal, 0);
  EXPECT_EQ(file_text("narvok.LOG"), complete_log);
}

// A long design (N = 1023, its coefficients and window in the log) writes
// its log out in a few calls, not one for each of its records.
TEST_F(TracedRuns, ALongDesignWritesItsLogInFewCalls) {
  const std::string narvok = copy_program("narvok", "bin");
  write_text_file("in", script({"", "3", "3", "1", "2", "7", "1023", ".25", "60.", ".02", ""}));
  const TracedRun run = run_traced(
      narvok, "in",
      [](pid_t pid, const __ptrace_syscall_info& call) {
        return call.entry.nr == SYS_write && descriptor_target(pid, call.entry.args[0]) == "narvok.LOG";
      },
      0);
  EXPECT_GT(console::testing::file_lines("narvok.LOG").size(), 1000u);
  EXPECT_GE(run.counted, 1);
  EXPECT_LE(run.counted, 4);
}

}  // namespace
