#include "console/record_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace console {
namespace {

// A name for the temporary file beside `name`: hidden, and tagged with the
// process and an attempt number so that programs writing in the same
// folder at once, or a file left by a killed run, never collide.
std::string temporary_name(const std::string& name, int attempt) {
  const std::size_t slash = name.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  return name.substr(0, base) + "." + name.substr(base) + "." + std::to_string(getpid()) + "." +
         std::to_string(attempt);
}

}  // namespace

RecordFile::~RecordFile() {
  if (!temporary_.empty()) {
    discard_temporary();
  } else {
    close();
  }
}

bool RecordFile::create_whole(std::string name) {
  close();
  name_ = std::move(name);
  flush_ = Flush::OnClose;
  failed_ = false;
  error_.clear();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = temporary_name(name_, attempt);
    // The same permissions as a file made by fopen: 0666 less the umask.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
      ::close(fd);
      ::unlink(candidate.c_str());
      break;
    }
    temporary_ = candidate;
    return true;
  }
  note_failure();
  return false;
}

void RecordFile::discard_temporary() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool RecordFile::create(std::string name, Flush flush) {
  close();
  name_ = std::move(name);
  flush_ = flush;
  failed_ = false;
  error_.clear();
  file_ = std::fopen(name_.c_str(), "wb");
  if (file_ == nullptr) {
    note_failure();
    return false;
  }
  return true;
}

void RecordFile::note_failure() {
  if (!failed_) error_ = errno != 0 ? std::strerror(errno) : "write error";
  failed_ = true;
}

void RecordFile::write(std::string_view record, int empty_after) {
  if (file_ == nullptr) return;
  errno = 0;
  bool ok = std::fwrite(record.data(), 1, record.size(), file_) == record.size() &&
            std::fputs("\r\n", file_) >= 0;
  // An empty record of a formatted statement is an empty line; only a
  // record that starts with its blank has one.
  for (int i = 0; ok && i < empty_after; ++i) ok = std::fputs("\r\n", file_) >= 0;
  if (ok && flush_ == Flush::EachRecord) ok = std::fflush(file_) == 0;
  if (!ok) note_failure();
}

void RecordFile::write_list(std::initializer_list<ListItem> items) {
  for (const std::string& record : list_records(items)) write(record);
}

bool RecordFile::close() {
  if (file_ == nullptr) return !failed_;
  errno = 0;
  if (std::fclose(file_) != 0) note_failure();
  file_ = nullptr;
  if (!temporary_.empty()) {
    // The one step that replaces the old file: rename is atomic.
    errno = 0;
    if (!failed_ && std::rename(temporary_.c_str(), name_.c_str()) != 0) note_failure();
    if (failed_) ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  return !failed_;
}

void logbak(std::string_view stem) {
  const std::string log = std::string(stem) + ".LOG";
  const std::string backup = std::string(stem) + ".BAK";
  std::remove(backup.c_str());
  std::rename(log.c_str(), backup.c_str());
}

}  // namespace console
