#include "files/record_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/exit_signals.hpp"
#include "files/whole_file.hpp"

namespace console {

RecordFile::~RecordFile() {
  if (!temporary_.empty()) {
    discard_temporary();
  } else {
    close();
  }
}

bool RecordFile::open(int fd, Flush flush) {
  if (fd < 0) {
    note_failure(errno);
    return false;
  }
  fd_ = fd;
  pending_ = std::make_unique<PendingRecords>(fd);
  if (flush == Flush::AtWaits) {
    install_exit_handlers();
    watched_ = watch_pending(*pending_);
  }
  // A log that no handler can reach goes out record by record.
  each_record_ = flush == Flush::AtWaits && !watched_;
  return true;
}

bool RecordFile::create_whole(std::string name) {
  close();
  name_ = std::move(name);
  failed_ = false;
  error_.clear();
  errno = 0;
  return open(create_beside(name_, temporary_), Flush::OnClose);
}

void RecordFile::discard_temporary() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pending_.reset();
  discard_beside(temporary_);
  temporary_.clear();
}

namespace {

// Why a file of this kind is not written in: a log is only ever a regular
// file of its own, so that writing it changes nothing else.
std::string refusal(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return "it is a symbolic link, not a regular file";
  if (S_ISDIR(info.st_mode)) return "it is a folder, not a regular file";
  if (!S_ISREG(info.st_mode)) return "it is not a regular file";
  return "";
}

}  // namespace

bool RecordFile::create(std::string name, Flush flush) {
  close();
  name_ = std::move(name);
  failed_ = false;
  error_.clear();
  errno = 0;
  // A symbolic link in the file's place is not followed (it would write
  // wherever it points), a FIFO or a device is not waited on (non-blocking
  // open), and nothing is emptied before it is known to be a regular file
  // with no other name. Not inherited by the plot viewer.
  const int fd =
      ::open(name_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int why = errno;
    struct stat info {};
    if ((why == ELOOP || why == ENXIO || why == EISDIR) && ::lstat(name_.c_str(), &info) == 0 &&
        !refusal(info).empty()) {
      return refuse(refusal(info));
    }
    errno = why;
    return open(fd, flush);
  }
  struct stat info {};
  std::string why;
  if (::fstat(fd, &info) != 0) {
    why = std::strerror(errno);
  } else if (!(why = refusal(info)).empty()) {
  } else if (info.st_nlink > 1) {
    why = "it has other names (hard links), not a file of its own";
  } else if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
    why = std::strerror(errno);
  }
  if (!why.empty()) {
    ::close(fd);
    return refuse(why);
  }
  return open(fd, flush);
}

bool RecordFile::refuse(const std::string& why) {
  failed_ = true;
  error_ = why;
  return false;
}

void RecordFile::note_failure(int error) {
  if (!failed_) error_ = error != 0 ? std::strerror(error) : "write error";
  failed_ = true;
}

void RecordFile::note_write_failure() {
  if (pending_->error() != 0) note_failure(pending_->error());
}

void RecordFile::write(std::string_view record, int empty_after) { write_joined({record}, empty_after); }

void RecordFile::write_joined(std::initializer_list<std::string_view> pieces, int empty_after) {
  if (fd_ < 0) return;
  // An empty record of a formatted statement is an empty line; only a
  // record that starts with its blank has one.
  pending_->add(pieces, 1 + empty_after);
  if (each_record_) pending_->write_out();
}

void RecordFile::write_list_real(float value) {
  // The record's blank, then the item's separating blank.
  write_joined({"  ", list_real_form(value)});
}

void RecordFile::write_list(std::initializer_list<ListItem> items) {
  for (const std::string& record : list_records(items)) write(record);
}

bool RecordFile::close() {
  if (fd_ < 0) return !failed_;
  pending_->write_out();
  if (watched_) unwatch_pending(*pending_);
  watched_ = false;
  note_write_failure();
  errno = 0;
  if (::close(fd_) != 0) note_failure(errno);
  fd_ = -1;
  pending_.reset();
  if (!temporary_.empty()) {
    // The one step that replaces the old file.
    errno = 0;
    if (failed_) {
      discard_beside(temporary_);
    } else if (!put_in_place(temporary_, name_)) {
      note_failure(errno);
    }
    temporary_.clear();
  }
  return !failed_;
}

std::optional<FileFault> logbak(std::string_view stem) {
  const std::string log = std::string(stem) + ".LOG";
  const std::string backup = std::string(stem) + ".BAK";
  // Only regular files take part: a link, a folder or a device under
  // either name is left alone, and the log is not started (it would empty
  // the previous log, or write through the link).
  for (const std::string* name : {&log, &backup}) {
    struct stat info {};
    if (::lstat(name->c_str(), &info) == 0 && !refusal(info).empty()) return FileFault{*name, refusal(info)};
  }
  ::unlink(backup.c_str());
  if (std::rename(log.c_str(), backup.c_str()) != 0 && errno != ENOENT) {
    return FileFault{log,
                     std::string("it cannot be renamed to ") + backup + " (" + std::strerror(errno) + ")"};
  }
  return std::nullopt;
}

}  // namespace console
