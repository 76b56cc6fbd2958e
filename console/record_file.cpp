#include "console/record_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/whole_file.hpp"

namespace console {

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
  errno = 0;
  file_ = open_beside(name_, temporary_);
  if (file_ == nullptr) {
    note_failure();
    return false;
  }
  return true;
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
    // The one step that replaces the old file.
    errno = 0;
    if (failed_) {
      ::unlink(temporary_.c_str());
    } else if (!put_in_place(temporary_, name_)) {
      note_failure();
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
