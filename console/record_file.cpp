#include "console/record_file.hpp"

#include <cerrno>
#include <cstring>

namespace console {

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
  return !failed_;
}

void logbak(std::string_view stem) {
  const std::string log = std::string(stem) + ".LOG";
  const std::string backup = std::string(stem) + ".BAK";
  std::remove(backup.c_str());
  std::rename(log.c_str(), backup.c_str());
}

}  // namespace console
