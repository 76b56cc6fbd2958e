#include "response/program_start.hpp"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

extern char** environ;

namespace response {
namespace {

// Suffixes tried in every directory, in order.
constexpr std::string_view kSuffixes[] = {".com", ".exe", ""};

void add_directory(std::vector<std::string>& out, std::string_view dir, std::string_view name) {
  std::string prefix = dir.empty() ? std::string("./") : std::string(dir);
  if (prefix.back() != '/') prefix += '/';
  for (std::string_view suffix : kSuffixes) {
    out.push_back(prefix + std::string(name) + std::string(suffix));
  }
}

// While the child runs, the keyboard's interrupt and quit keys belong to
// it: the waiting program ignores them (as system() does) and the child
// gets the default handling back.
class InterruptsIgnored {
 public:
  InterruptsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int_);
    sigaction(SIGQUIT, &ignore, &old_quit_);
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

// Spawns `path` directly (no search, no shell); false when it cannot be
// started (missing, not executable, not an executable format).
bool spawn_and_wait(const std::string& path, std::vector<char*>& argv) {
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return false;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;  // started; how it ended does not matter
}

}  // namespace

std::vector<std::string> program_candidates(std::string_view name, const char* path_variable) {
  std::vector<std::string> out;
  add_directory(out, "", name);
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

bool run_program_and_wait(std::string_view name, const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;  // argv needs mutable char*
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  InterruptsIgnored quiet;
  for (const std::string& path : program_candidates(name, std::getenv("PATH"))) {
    if (spawn_and_wait(path, argv)) return true;
  }
  return false;
}

}  // namespace response
