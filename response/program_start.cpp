#include "response/program_start.hpp"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <utility>

#include "console/child_program.hpp"
#include "files/exit_signals.hpp"
#include "files/pending_records.hpp"

extern char** environ;

namespace response {
namespace {

// Suffixes tried in every directory, in order.
constexpr std::string_view kSuffixes[] = {".com", ".exe", ""};

void add_directory(std::vector<std::string>& out, std::string_view dir, std::string_view name) {
  // A relative entry (an empty one is the current directory for the
  // shell) would find what lies below the data folder.
  if (dir.empty() || dir.front() != '/') return;
  std::string prefix(dir);
  if (prefix.back() != '/') prefix += '/';
  for (std::string_view suffix : kSuffixes) {
    out.push_back(prefix + std::string(name) + std::string(suffix));
  }
}

// While the child runs, the keyboard's interrupt and quit keys belong to
// it: the waiting program ignores them (as system() does) and the child
// gets the default handling back.
//
// Only the keys' signals are left to the child: the same signals sent to
// this program alone (kill -INT) end it in order as any other ending
// signal does, passed on to the child. A signal ignored from the start
// stays ignored.
extern "C" void interrupt_while_child(int sig, siginfo_t* info, void*) {
  if (info != nullptr && (info->si_code == SI_USER || info->si_code == SI_QUEUE)) {
    console::end_by_signal_from_handler(sig);
  }
}

class InterruptsIgnored {
 public:
  InterruptsIgnored() {
    for (auto [sig, old] : {std::pair{SIGINT, &old_int_}, std::pair{SIGQUIT, &old_quit_}}) {
      sigaction(sig, nullptr, old);
      struct sigaction quiet {};
      sigemptyset(&quiet.sa_mask);
      if (old->sa_handler == SIG_IGN) {
        quiet.sa_handler = SIG_IGN;
      } else {
        quiet.sa_sigaction = interrupt_while_child;
        quiet.sa_flags = SA_SIGINFO | SA_RESTART;
      }
      sigaction(sig, &quiet, nullptr);
    }
  }
  ~InterruptsIgnored() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
  }
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

// A regular file this process may execute. Checking first spares a
// failed process creation for every candidate that is not there.
bool is_executable_file(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Spawns `path` directly (no search, no shell) and waits for it. Not
// started when it cannot be (for instance not an executable format).
ProgramRun spawn_and_wait(const std::string& path, std::vector<char*>& argv) {
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return {};
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);

  // The ending signals wait until the child is known to their handler,
  // which passes them on; the child starts with the mask of before. The
  // interrupt and quit signals are among them: sent to this program alone
  // they end it in order too, and a child already started but not yet
  // known would be left behind holding the terminal raw.
  sigset_t ending;
  sigemptyset(&ending);
  for (int sig : {SIGTERM, SIGHUP, SIGPIPE, SIGINT, SIGQUIT}) sigaddset(&ending, sig);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &ending, &before);
  posix_spawnattr_setsigmask(&attr, &before);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  console::save_terminal_for_child();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc == 0) console::watch_child(pid);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (rc != 0) return {};

  int status = 0;
  pid_t waited;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  console::watch_child(0);
  ProgramRun run;
  run.started = true;
  run.path = path;
  if (waited == pid && WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

}  // namespace

std::vector<std::string> program_candidates(std::string_view name, std::string_view own_directory,
                                            const char* path_variable) {
  std::vector<std::string> out;
  if (!own_directory.empty()) add_directory(out, own_directory, name);
  if (path_variable == nullptr) return out;
  std::string_view rest(path_variable);
  while (true) {
    const size_t colon = rest.find(':');
    add_directory(out, rest.substr(0, colon), name);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return out;
}

std::string own_directory() {
  char self[4096];
  const ssize_t len = readlink("/proc/self/exe", self, sizeof self);
  if (len <= 0 || static_cast<std::size_t>(len) >= sizeof self) return "";
  const std::string path(self, static_cast<std::size_t>(len));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

ProgramRun run_program_and_wait(std::string_view name, const std::vector<std::string>& arguments) {
  return run_first_of(program_candidates(name, own_directory(), std::getenv("PATH")), arguments);
}

ProgramRun run_first_of(const std::vector<std::string>& candidates,
                        const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;  // argv needs mutable char*
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  for (const std::string& path : candidates) {
    if (!is_executable_file(path)) continue;
    // The viewer holds the terminal until it ends: the logs are on disk
    // meanwhile, and the child starts with nothing of them to write.
    console::write_out_pending();
    const InterruptsIgnored quiet;  // only while there is a child to wait for
    const ProgramRun run = spawn_and_wait(path, argv);
    if (run.started) return run;
  }
  return {};
}

}  // namespace response
