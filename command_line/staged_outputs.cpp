#include "command_line/staged_outputs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "console/console.hpp"
#include "files/record_file.hpp"
#include "files/whole_file.hpp"

namespace console {
namespace {

// The names in the current folder, "." and ".." left out.
std::vector<std::string> folder_names() {
  std::vector<std::string> names;
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// The FIR programs' logs (STEM.LOG, rotated to STEM.BAK) and the IIR
// programs' (STEM.log, created anew).
bool is_rotated_log(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".LOG") == 0;
}
bool is_log(const std::string& name) {
  return is_rotated_log(name) || (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0);
}

// Why `real` may not be replaced: a log only where it is a regular file
// of its own (as the dialogue writes one), any other file where a regular
// file, a symbolic link or nothing has its name (as a whole file).
std::string refusal(const std::string& real, bool log) {
  struct stat info {};
  if (::lstat(real.c_str(), &info) != 0) return "";
  if (S_ISLNK(info.st_mode)) return log ? "it is a symbolic link, not a regular file" : "";
  if (S_ISDIR(info.st_mode)) return "it is a folder, not a regular file";
  if (!S_ISREG(info.st_mode)) return "it is not a regular file";
  if (log && info.st_nlink > 1) return "it has other names (hard links), not a file of its own";
  return "";
}

}  // namespace

StagedOutputs::StagedOutputs(bool active) {
  if (!active) return;
  const int home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home < 0) return;
  char name[] = ".strict.XXXXXX";
  if (::mkdtemp(name) == nullptr || ::chdir(name) != 0) {
    ::rmdir(name);
    ::close(home);
    return;
  }
  home_ = home;
  folder_ = name;
}

StagedOutputs::~StagedOutputs() { finish(false); }

std::string StagedOutputs::stage(const std::string& real) {
  if (!active()) return real;
  const std::string staged = "staged." + std::to_string(renamed_.size());
  renamed_.emplace_back(staged, real);
  return staged;
}

std::string StagedOutputs::unstaged(std::string text) const {
  for (const auto& [staged, real] : renamed_) {
    const std::string quoted = "\"" + staged + "\"";
    for (std::size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
      text.replace(at, quoted.size(), "\"" + real + "\"");
    }
  }
  return text;
}

std::vector<std::string> StagedOutputs::finish(bool keep) {
  std::vector<std::string> failures;
  if (!active()) return failures;
  std::vector<std::string> staged = folder_names();
  if (::fchdir(home_) != 0) keep = false;
  ::close(home_);
  home_ = -1;
  for (const std::string& name : staged) {
    const std::string from = folder_ + "/" + name;
    std::string real = name;
    for (const auto& [staged_name, real_name] : renamed_) {
      if (staged_name == name) real = real_name;
    }
    // Hidden files are temporaries of writes that failed.
    if (!keep || name.front() == '.') {
      ::unlink(from.c_str());
      continue;
    }
    std::string why = refusal(real, is_log(real));
    if (why.empty() && is_rotated_log(real)) {
      if (const auto fault = logbak(real.substr(0, real.size() - 4))) why = fault->reason;
    }
    if (why.empty() && std::rename(from.c_str(), real.c_str()) != 0) {
      // Another file system (a folder mounted below): copied whole.
      if (errno == EXDEV) {
        std::ifstream in(from, std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        if (!write_whole_file(real, contents.str(), why) && why.empty()) why = "write error";
      } else {
        why = std::strerror(errno);
      }
    }
    ::unlink(from.c_str());
    if (!why.empty()) failures.push_back(file_error_record(real, why).substr(1));
  }
  ::rmdir(folder_.c_str());
  return failures;
}

}  // namespace console
