// Record files and the log rotation, in a temporary directory.
#include "files/record_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "files/pending_records.hpp"
#include "files/whole_file.hpp"

namespace console {
namespace {

using testing::file_exists;
using testing::file_lines;
using testing::file_text;
using testing::write_text_file;

class RecordFileTest : public testing::TempDirTest {};

TEST_F(RecordFileTest, RecordsEndWithCrLfAndKeepTheirBlank) {
  {
    RecordFile f;
    ASSERT_TRUE(f.create("out.LOG"));
    f.write(" ****** FILTER DESIGN NUMBER  1 *******", 2);
    f.write_list({text("Type of Filter:")});
    f.write_list({real(0.5f)});
    f.write_list({});
    // The destructor closes the file.
  }
  EXPECT_EQ(file_text("out.LOG"),
            " ****** FILTER DESIGN NUMBER  1 *******\r\n\r\n\r\n Type of Filter:\r\n"
            "   5.000000E-001\r\n \r\n");
}

// A log is written out before every wait for the user: whatever the user
// does then, the file holds every record so far, each one whole.
TEST_F(RecordFileTest, EveryRecordIsOnDiskWhenTheProgramWaits) {
  RecordFile f;
  ASSERT_TRUE(f.create("live.dat"));
  std::vector<std::string> seen_at_reads;
  testing::run_script(
      [&](Console& console) {
        f.write(" one");
        console.read_menu();
        seen_at_reads.push_back(file_text("live.dat"));
        f.write(" two", 1);
        console.waitky();
        seen_at_reads.push_back(file_text("live.dat"));
      },
      "1\n\n");
  EXPECT_EQ(seen_at_reads, (std::vector<std::string>{" one\r\n", " one\r\n two\r\n\r\n"}));
}

// Records are gathered and written out in large pieces, never cut: the
// file holds the same bytes whatever the records' sizes, those beyond the
// buffer included.
TEST_F(RecordFileTest, GatheredRecordsComeOutUnchanged) {
  const std::size_t capacity = PendingRecords::kCapacity;
  const std::size_t sizes[] = {1, 37, 1000, capacity - 2, capacity - 1, capacity, capacity + 5, 3 * capacity};
  for (const auto flush : {RecordFile::Flush::AtWaits, RecordFile::Flush::OnClose}) {
    std::string expected;
    RecordFile f;
    ASSERT_TRUE(f.create("many.dat", flush));
    for (int round = 0; round < 3; ++round) {
      for (std::size_t size : sizes) {
        const std::string record(size, static_cast<char>('a' + expected.size() % 26));
        f.write(record, round);
        expected += record;
        for (int i = 0; i <= round; ++i) expected += "\r\n";
      }
    }
    ASSERT_TRUE(f.close());
    EXPECT_TRUE(file_text("many.dat") == expected) << "flush mode " << static_cast<int>(flush);
  }
}

// A signal that ends the program between two waits still leaves every
// record written so far on disk, and the program ends by that signal.
TEST_F(RecordFileTest, ASignalThatEndsTheProgramLeavesTheLogComplete) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT}) {
    const std::string name = "signal" + std::to_string(sig) + ".LOG";
    std::string expected;
    for (int i = 0; i < 300; ++i) expected += " record " + std::to_string(i) + "\r\n";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RecordFile log;
      if (!log.create(name)) _exit(1);
      for (int i = 0; i < 300; ++i) log.write(" record " + std::to_string(i));
      raise(sig);
      _exit(2);  // reached only if the signal did not end the child
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig << ", status " << status;
    EXPECT_TRUE(file_text(name) == expected)
        << "signal " << sig << ": " << file_text(name).size() << " bytes";
  }
}

TEST_F(RecordFileTest, CreateReplacesAnEarlierFile) {
  write_text_file("filter.dat", "old contents that are longer\r\n");
  RecordFile f;
  ASSERT_TRUE(f.create("filter.dat"));
  f.write(" new");
  ASSERT_TRUE(f.close());
  EXPECT_EQ(file_text("filter.dat"), " new\r\n");
}

TEST_F(RecordFileTest, AFileThatCannotBeCreatedSaysWhy) {
  std::filesystem::create_directory("sub");
  RecordFile f;
  EXPECT_FALSE(f.create("sub"));  // a directory cannot be opened for writing
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(f.name(), "sub");
  EXPECT_FALSE(f.error().empty());
  f.write(" ignored");  // writing to a file that is not open does nothing
  EXPECT_EQ(file_error_record(f.name(), "Is a directory"), " Cannot write \"sub\": Is a directory");
}

// A file system that takes only part of a write (full, or a quota: here
// the file size limit) is reported, and the file ends on the last whole
// record it took, never on the middle of one. Runs in a child process, as
// the limit is the process's.
TEST_F(RecordFileTest, AFullFileSystemIsReportedAndTheFileEndsOnAWholeRecord) {
  const std::string record = " 1.234567890123456789E-003 and more";
  for (const auto flush : {RecordFile::Flush::AtWaits, RecordFile::Flush::OnClose}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{1000, 1000};
      setrlimit(RLIMIT_FSIZE, &limit);
      RecordFile f;
      if (!f.create("full.LOG", flush)) _exit(10);
      for (int i = 0; i < 100; ++i) f.write(record);
      write_out_pending();
      const bool failed_at_wait = f.failed();
      if (f.close() || f.error().empty()) _exit(11);
      _exit(flush == RecordFile::Flush::AtWaits && !failed_at_wait ? 12 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string text = file_text("full.LOG");
    const std::size_t whole = record.size() + 2;
    EXPECT_EQ(text.size(), 1000 / whole * whole);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  }
}

// A log is only ever written in a regular file of its own: a link, a FIFO,
// a folder or a file with another name in its place is refused with the
// reason, at once, and nothing it leads to is touched or created.
TEST_F(RecordFileTest, ALogIsRefusedInAnyPlaceButARegularFileOfItsOwn) {
  std::filesystem::create_directory("outside");
  write_text_file("outside/victim", "precious");
  std::filesystem::create_directory("work");
  ASSERT_EQ(chdir("work"), 0);
  std::filesystem::create_symlink("../outside/victim", "link.log");
  std::filesystem::create_symlink("../outside/created", "dangling.log");
  ASSERT_EQ(mkfifo("fifo.log", 0666), 0);
  std::filesystem::create_directory("folder.log");
  std::filesystem::create_hard_link("../outside/victim", "hard.log");
  struct Case {
    const char* name;
    const char* reason;
  };
  for (const Case& c : {Case{"link.log", "symbolic link"}, Case{"dangling.log", "symbolic link"},
                        Case{"fifo.log", "not a regular file"}, Case{"folder.log", "folder"},
                        Case{"hard.log", "hard links"}}) {
    for (const auto flush : {RecordFile::Flush::AtWaits, RecordFile::Flush::OnClose}) {
      RecordFile log;
      EXPECT_FALSE(log.create(c.name, flush)) << c.name;
      EXPECT_NE(log.error().find(c.reason), std::string::npos) << c.name << ": " << log.error();
    }
  }
  ASSERT_EQ(chdir(".."), 0);
  EXPECT_EQ(file_text("outside/victim"), "precious");
  EXPECT_FALSE(file_exists("outside/created"));
}

std::vector<std::string> directory_names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A whole file replaces the old one only at its close; until then, and for
// good when it is given up, the old one stands and nothing else is left.
TEST_F(RecordFileTest, AWholeFileAppearsOnlyAtItsClose) {
  write_text_file("filter.dat", " old\r\n");
  {
    RecordFile f;
    ASSERT_TRUE(f.create_whole("filter.dat"));
    f.write(" new");
    EXPECT_EQ(file_text("filter.dat"), " old\r\n");
    EXPECT_TRUE(f.close());
  }
  EXPECT_EQ(file_text("filter.dat"), " new\r\n");
  EXPECT_EQ(directory_names(), std::vector<std::string>{"filter.dat"});

  {
    RecordFile abandoned;  // an unwinding stop destroys it unclosed
    ASSERT_TRUE(abandoned.create_whole("filter.dat"));
    abandoned.write(" half");
  }
  EXPECT_EQ(file_text("filter.dat"), " new\r\n");
  EXPECT_EQ(directory_names(), std::vector<std::string>{"filter.dat"});

  std::filesystem::create_directory("PHAPLOT.DAT");  // cannot be replaced
  RecordFile blocked;
  ASSERT_TRUE(blocked.create_whole("PHAPLOT.DAT"));
  blocked.write(" lost");
  EXPECT_FALSE(blocked.close());
  EXPECT_EQ(file_error_record(blocked.name(), blocked.error()),
            " Cannot write \"PHAPLOT.DAT\": Is a directory");
  EXPECT_EQ(directory_names(), (std::vector<std::string>{"PHAPLOT.DAT", "filter.dat"}));
}

// The same for contents written in one piece (an SVG document, say).
TEST_F(RecordFileTest, WholeContentsReplaceTheOldFileOrLeaveIt) {
  std::filesystem::create_directory("blocked.svg");
  write_text_file("plot.svg", "old");
  struct Case {
    const char* name;
    bool written;
    const char* after;  // the file's text afterwards, when written
  };
  const Case cases[] = {{"fresh.svg", true, "<svg/>\n"},
                        {"plot.svg", true, "<svg/>\n"},
                        {"blocked.svg", false, ""},
                        {"no-such-folder/plot.svg", false, ""}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(write_whole_file(c.name, "<svg/>\n", error), c.written) << c.name;
    EXPECT_EQ(error.empty(), c.written) << c.name << ": " << error;
    if (c.written) {
      EXPECT_EQ(file_text(c.name), c.after) << c.name;
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory("blocked.svg"));
  EXPECT_EQ(directory_names(), (std::vector<std::string>{"blocked.svg", "fresh.svg", "plot.svg"}));
}

// A device, a FIFO or a descriptor's name is a stream: written into in
// place, never replaced by a file (as root, a rename over /dev/null would
// replace the device for every process). A folder or a socket is refused,
// saying what it is.
TEST_F(RecordFileTest, AStreamIsWrittenInPlaceAndOnlyAFileIsReplaced) {
  std::string error;
  EXPECT_TRUE(write_whole_file("/dev/null", "gone\n", error)) << error;
  struct stat info {};
  ASSERT_EQ(::lstat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  std::filesystem::create_symlink("/dev/null", "null-link");
  EXPECT_TRUE(write_whole_file("null-link", "gone\n", error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink("null-link"));

  // /dev/stdout into whatever standard output is, here a regular file.
  std::fflush(stdout);
  const int saved = ::dup(1);
  const int file = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  ::dup2(file, 1);
  ::close(file);
  const bool to_stdout = write_whole_file("/dev/stdout", "to stdout\n", error);
  ::dup2(saved, 1);
  ::close(saved);
  EXPECT_TRUE(to_stdout) << error;
  EXPECT_EQ(file_text("out.txt"), "to stdout\n");
  EXPECT_TRUE(std::filesystem::is_symlink("/dev/stdout"));

  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  const pid_t reader = ::fork();
  if (reader == 0) {
    const int fd = ::open("pipe", O_RDONLY);
    const int copy = ::open("from-pipe.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char buffer[64];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
      (void)!::write(copy, buffer, static_cast<std::size_t>(n));
    ::_exit(0);
  }
  EXPECT_TRUE(write_whole_file("pipe", "through\n", error)) << error;
  int status = 0;
  ::waitpid(reader, &status, 0);
  EXPECT_EQ(file_text("from-pipe.txt"), "through\n");
  ASSERT_EQ(::lstat("pipe", &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  std::filesystem::create_directory("folder.svg");
  EXPECT_FALSE(write_whole_file("folder.svg", "x", error));
  EXPECT_EQ(error, "it is a folder");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "socket.svg");
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  EXPECT_FALSE(write_whole_file("socket.svg", "x", error));
  EXPECT_EQ(error, "it is a socket");
  ::close(sock);
}

TEST_F(RecordFileTest, AWholeFileHasThePermissionsOfAnyOther) {
  RecordFile plain;
  ASSERT_TRUE(plain.create("plain.dat"));
  ASSERT_TRUE(plain.close());
  RecordFile whole;
  ASSERT_TRUE(whole.create_whole("whole.dat"));
  ASSERT_TRUE(whole.close());
  EXPECT_EQ(std::filesystem::status("whole.dat").permissions(),
            std::filesystem::status("plain.dat").permissions());
}

TEST_F(RecordFileTest, LogbakRotatesAndIgnoresMissingFiles) {
  EXPECT_FALSE(logbak("narvok"));  // neither file present: nothing happens
  EXPECT_FALSE(file_exists("narvok.LOG"));
  EXPECT_FALSE(file_exists("narvok.BAK"));

  write_text_file("narvok.LOG", "new log");
  write_text_file("narvok.BAK", "old backup");
  EXPECT_FALSE(logbak("narvok"));
  EXPECT_FALSE(file_exists("narvok.LOG"));
  EXPECT_EQ(file_text("narvok.BAK"), "new log");

  write_text_file("narvok.BAK", "only a backup");
  EXPECT_FALSE(logbak("narvok"));  // no log: the backup is deleted, the rename fails silently
  EXPECT_FALSE(file_exists("narvok.BAK"));
}

// Anything but a regular file under either name stops the rotation before
// it changes anything: the previous log stays where it was.
TEST_F(RecordFileTest, LogbakRefusesWhatIsNotARegularFile) {
  struct Case {
    const char* name;
    const char* faulty;  // the name that is not a regular file
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"a folder holding files as the backup", "narvok.BAK",
       [] {
         std::filesystem::create_directory("narvok.BAK");
         write_text_file("narvok.BAK/inside", "x");
       }},
      {"a link as the backup", "narvok.BAK",
       [] { std::filesystem::create_symlink("elsewhere", "narvok.BAK"); }},
      {"a link as the log", "narvok.LOG", [] { std::filesystem::create_symlink("elsewhere", "narvok.LOG"); }},
      {"a FIFO as the backup", "narvok.BAK", [] { mkfifo("narvok.BAK", 0666); }},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all("narvok.BAK");
    std::filesystem::remove_all("narvok.LOG");
    c.make();
    if (!std::filesystem::is_symlink("narvok.LOG")) write_text_file("narvok.LOG", "previous log");
    const std::optional<FileFault> refused = logbak("narvok");
    ASSERT_TRUE(refused) << c.name;
    EXPECT_EQ(refused->name, c.faulty) << c.name;
    EXPECT_NE(refused->reason.find("regular file"), std::string::npos) << c.name << ": " << refused->reason;
    if (!std::filesystem::is_symlink("narvok.LOG")) {
      EXPECT_EQ(file_text("narvok.LOG"), "previous log") << c.name;
    }
  }
}

// A replaced file keeps the permissions it had (a private 0600 file stays
// private), whichever way it is written whole.
TEST_F(RecordFileTest, AReplacedFileKeepsItsPermissions) {
  namespace fs = std::filesystem;
  for (const fs::perms mode :
       {fs::perms::owner_read | fs::perms::owner_write, fs::perms::owner_all | fs::perms::group_read}) {
    write_text_file("filter.dat", " old\r\n");
    write_text_file("plot.svg", "old");
    fs::permissions("filter.dat", mode);
    fs::permissions("plot.svg", mode);
    RecordFile whole;
    ASSERT_TRUE(whole.create_whole("filter.dat"));
    whole.write(" new");
    ASSERT_TRUE(whole.close());
    std::string error;
    ASSERT_TRUE(write_whole_file("plot.svg", "new", error)) << error;
    EXPECT_EQ(file_text("filter.dat"), " new\r\n");
    EXPECT_EQ(fs::status("filter.dat").permissions(), mode);
    EXPECT_EQ(fs::status("plot.svg").permissions(), mode);
  }
}

// A signal that ends the program while a whole file is being written
// leaves the old file and nothing else: the handler removes the temporary.
TEST_F(RecordFileTest, ASignalThatEndsTheProgramLeavesNoTemporaryFile) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
    write_text_file("filter.dat", " old\r\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RecordFile f;
      if (!f.create_whole("filter.dat")) _exit(1);
      f.write(" new");
      raise(sig);
      _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig;
    EXPECT_EQ(directory_names(), std::vector<std::string>{"filter.dat"}) << "signal " << sig;
    EXPECT_EQ(file_text("filter.dat"), " old\r\n");
  }
}

}  // namespace
}  // namespace console
