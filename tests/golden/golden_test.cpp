// Runs every case of the table as a real process and compares the files it
// writes with the stored ones. With the argument --regenerate (given by
// tests/golden/regenerate alone) the stored files are rewritten from this
// build instead.
//
// Each run gets a fresh folder: the program is hard-linked (or copied) into
// its own bin/ and started with PATH naming an empty folder, so no plot
// viewer can be found, neither beside the executable nor on the search path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "tests/golden/cases.hpp"

namespace fs = std::filesystem;

namespace golden {

// Names the case in test reports instead of dumping its bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

namespace {

bool flag_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && std::string(value) == "1";
}

// Set by the --regenerate argument, which only tests/golden/regenerate
// passes: no environment of a plain test run can rewrite the stored files.
bool regenerate_stored_files = false;

bool regenerating() { return regenerate_stored_files; }

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A fresh folder for one run, below the build tree so that the program can
// be hard-linked rather than copied.
class RunFolder {
 public:
  explicit RunFolder(const std::string& name) : root_(name, FDS_GOLDEN_WORK_DIR) {
    // FDS_GOLDEN_KEEP=1 leaves the folder (answers, console output, files)
    // for a look at a failing case.
    if (flag_set("FDS_GOLDEN_KEEP")) root_.keep();
    fs::create_directory(root() / "bin");
    fs::create_directory(root() / "empty");
    fs::create_directory(root() / "work");
  }

  fs::path bin() const { return root() / "bin"; }
  fs::path empty() const { return root() / "empty"; }
  fs::path work() const { return root() / "work"; }
  fs::path input() const { return root() / "answers"; }
  fs::path console() const { return root() / "console"; }

 private:
  fs::path root() const { return root_.path(); }
  console::testing::TempDir root_;
};

// Starts the program in the run's work/ with the answers on standard input
// and its console output (and error output) in the run's console file;
// returns the exit status, -1 when it did not exit normally (a signal, such
// as a sanitizer's abort).
int run_program(const fs::path& program, const RunFolder& folder) {
  // Everything the child needs is prepared before the fork.
  const std::string work = folder.work().string();
  const std::string input = folder.input().string();
  const std::string console = folder.console().string();
  const std::string path = folder.empty().string();
  const std::string file = program.string();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(126);
    if (chdir(work.c_str()) != 0) _exit(126);
    setenv("PATH", path.c_str(), 1);
    execl(file.c_str(), file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Where two texts first differ, as "line n: got <...>, stored <...>".
std::string first_difference(const std::string& got, const std::string& stored) {
  std::istringstream a(got), b(stored);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(a, la));
    const bool more_b = static_cast<bool>(std::getline(b, lb));
    if (!more_a && !more_b) return "line ends or a final line break differ";
    if (!more_a || !more_b || la != lb) {
      return "line " + std::to_string(line) + ": got <" + (more_a ? la : "end of file") + ">, stored <" +
             (more_b ? lb : "end of file") + ">";
    }
  }
}

class GoldenOutput : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenOutput, FilesMatchTheStoredOnes) {
  const GoldenCase& c = GetParam();
  RunFolder folder(c.name);
  std::string answers;
  for (const std::string& line : c.answers) answers += line + "\n";
  write_file(folder.input(), answers);

  const fs::path program = console::testing::link_program(c.program, folder.bin().string());
  // Every case ends its run through the program's own way out; an answer
  // script that has gone out of step usually ends in an input error.
  const int status = run_program(program, folder);
  if (status != 0) {
    const std::string shown = read_file(folder.console());
    FAIL() << c.program << " ended with status " << status << "; the end of its console output:\n"
           << shown.substr(shown.size() > 800 ? shown.size() - 800 : 0);
  }

  const fs::path stored_dir = fs::path(FDS_GOLDEN_DIR) / c.name;
  if (regenerating()) {
    fs::remove_all(stored_dir);
    fs::create_directories(stored_dir);
    for (const std::string& name : compared_files()) {
      if (fs::exists(folder.work() / name)) fs::copy_file(folder.work() / name, stored_dir / name);
    }
    return;
  }

  ASSERT_TRUE(fs::is_directory(stored_dir)) << "no stored files for " << c.name;
  for (const std::string& name : compared_files()) {
    const bool written = fs::exists(folder.work() / name);
    const bool stored = fs::exists(stored_dir / name);
    EXPECT_EQ(written, stored) << name << (stored ? " was not written" : " was written, none is stored");
    if (!written || !stored) continue;
    const std::string got = read_file(folder.work() / name);
    const std::string want = read_file(stored_dir / name);
    EXPECT_TRUE(got == want) << name << " differs, " << first_difference(got, want);
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, GoldenOutput, ::testing::ValuesIn(golden_cases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace golden

// GoogleTest's own main, with --regenerate taken out of the arguments first.
int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--regenerate") {
      golden::regenerate_stored_files = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
