#include "console/record_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/exit_signals.hpp"
#include "console/whole_file.hpp"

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
  ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool RecordFile::create(std::string name, Flush flush) {
  close();
  name_ = std::move(name);
  failed_ = false;
  error_.clear();
  errno = 0;
  // Not inherited by the plot viewer.
  return open(::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666), flush);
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
      ::unlink(temporary_.c_str());
    } else if (!put_in_place(temporary_, name_)) {
      note_failure(errno);
    }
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
