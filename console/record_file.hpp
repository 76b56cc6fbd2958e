// Text files written record by record, each line ended by carriage return
// and line feed, as the suite's files have always been.
//
// A record's first character (its control blank) is written into the file
// as an ordinary blank. The destructor closes the file, so a dialogue that
// ends by a stop, an input error or the end of its input leaves it
// complete. A long-lived file (a log) is also flushed record by record, so
// it holds every line written so far even when the program is killed, and
// never a line cut in two.
//
// A file that is written in one go (the coefficient and plot files) is
// created whole instead (see whole_file.hpp): its records go to a
// temporary file beside it, which close() renames onto the name.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/format.hpp"

namespace console {

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  enum class Flush { EachRecord, OnClose };

  // Creates (or empties) the file in the current directory. On failure
  // returns false and error() tells why.
  bool create(std::string name, Flush flush = Flush::EachRecord);
  // Starts the whole-or-nothing replacement of `name`. The old file stays
  // in place until close() succeeds; a file given up before (failed
  // writes, or destroyed without close(), as on an unwinding stop) leaves
  // it untouched and removes the temporary file.
  bool create_whole(std::string name);
  bool is_open() const { return file_ != nullptr; }

  // Appends one record and its CR LF, followed by `empty_after` empty
  // lines (a formatted statement's empty records have no blank; an empty
  // list-directed statement, write_list({}), gives a line of one blank).
  // Nothing happens when the file is not open.
  void write(std::string_view record, int empty_after = 0);
  void write_list(std::initializer_list<ListItem> items);

  // Closes the file (a whole file: puts it in place); false when any
  // write, the close or the renaming failed.
  bool close();

  bool failed() const { return failed_; }
  const std::string& name() const { return name_; }
  const std::string& error() const { return error_; }

 private:
  void note_failure();
  void discard_temporary();

  std::FILE* file_ = nullptr;
  std::string name_;
  std::string temporary_;  // the file being written, when created whole
  std::string error_;
  bool failed_ = false;
  Flush flush_ = Flush::EachRecord;
};

// LOGBAK(stem): delete stem.BAK, then rename stem.LOG to stem.BAK, both in
// the current directory and both ignoring failure.
void logbak(std::string_view stem);

}  // namespace console
