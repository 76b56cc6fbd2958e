// Text files written record by record, each line ended by carriage return
// and line feed, as the suite's files have always been.
//
// A record's first character (its control blank) is written into the file
// as an ordinary blank. The destructor closes the file, so a dialogue that
// ends by a stop, an input error or the end of its input leaves it
// complete. A long-lived file (a log) gathers its records and writes them
// out whole (see pending_records.hpp) before every wait for the user,
// before another program is started, at its close and when a signal ends
// the program: it holds every record up to the program's last wait even
// when the program is killed, and never a line cut in two.
//
// A file that is written in one go (the coefficient and plot files) is
// created whole instead (see whole_file.hpp): its records go to a
// temporary file beside it, which close() renames onto the name.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/format.hpp"
#include "files/pending_records.hpp"

namespace console {

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // AtWaits: a log, written out at every wait and every way out.
  // OnClose: written out when its buffer is full and at its close only.
  enum class Flush { AtWaits, OnClose };

  // Creates (or empties) the file in the current directory. Only a
  // regular file with no other name is written: a symbolic link, a FIFO, a
  // device or a folder in its place, or a file with hard links, is refused
  // untouched. On failure returns false and error() tells why.
  bool create(std::string name, Flush flush = Flush::AtWaits);
  // Starts the whole-or-nothing replacement of `name`. The old file stays
  // in place until close() succeeds; a file given up before (failed
  // writes, or destroyed without close(), as on an unwinding stop) leaves
  // it untouched and removes the temporary file.
  bool create_whole(std::string name);
  bool is_open() const { return fd_ >= 0; }

  // Appends one record and its CR LF, followed by `empty_after` empty
  // lines (a formatted statement's empty records have no blank; an empty
  // list-directed statement, write_list({}), gives a line of one blank).
  // Nothing happens when the file is not open.
  void write(std::string_view record, int empty_after = 0);
  // The same for a record given in pieces, which spares joining them.
  void write_joined(std::initializer_list<std::string_view> pieces, int empty_after = 0);
  // A list-directed statement of one real item, the form of the
  // coefficient and plot files.
  void write_list_real(float value);
  void write_list(std::initializer_list<ListItem> items);

  // Closes the file (a whole file: puts it in place); false when any
  // write, the close or the renaming failed.
  bool close();

  // A failed write out shows here once it was tried (at the latest at the
  // close).
  bool failed() const { return failed_ || (pending_ != nullptr && pending_->error() != 0); }
  const std::string& name() const { return name_; }
  const std::string& error() const { return error_; }

 private:
  bool open(int fd, Flush flush);
  bool refuse(const std::string& why);
  void note_failure(int error);
  void note_write_failure();
  void discard_temporary();

  int fd_ = -1;
  std::unique_ptr<PendingRecords> pending_;
  bool watched_ = false;  // reachable by the signal handlers
  bool each_record_ = false;
  std::string name_;
  std::string temporary_;  // the file being written, when created whole
  std::string error_;
  bool failed_ = false;
};

// A file that cannot be written, and why.
struct FileFault {
  std::string name;
  std::string reason;
};

// LOGBAK(stem): delete stem.BAK, then rename stem.LOG to stem.BAK, in the
// current directory; either may be missing. Refused (nothing changed, and
// the new log is not to be created) when either name is something other
// than a regular file, or when the log cannot be renamed.
std::optional<FileFault> logbak(std::string_view stem);

}  // namespace console
