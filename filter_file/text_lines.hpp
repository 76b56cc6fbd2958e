// Line-by-line reading of the viewer's input files in bounded memory.
//
// Every file GRAPH reads is bounded (a plot file is about 10 kB, the
// longest FIR firdesign writes about 3.3 MB), so a line or a file far beyond
// that is not one of them: a device such as /dev/zero, or a log given by mistake. The
// reader stops at the first line longer than its limit, or once the file
// has given more bytes than its limit, and says which, instead of reading
// without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/printable.hpp"

namespace filter_file {

struct LineLimits {
  std::size_t max_line = 0;   // characters of one line, its CR LF not counted
  std::size_t max_bytes = 0;  // bytes of the whole file
};

class LineReader {
 public:
  LineReader(std::istream& in, LineLimits limits) : in_(in), limits_(limits) {}

  // The next line without its LF (a CR before it stays, for the caller's
  // trimming). A CR alone ends a line as well; a UTF-8 byte order mark
  // before the first line and a ^Z as the last byte of the file are
  // dropped. False at the end of the file or at a fault.
  bool next(std::string& line);

  // Number of the line last returned, from 1.
  int32_t line_number() const { return line_number_; }

  // Empty, or why the reading stopped before the end of the file: a limit
  // passed, or a read that failed (a folder, an I/O error).
  const std::string& fault() const { return fault_; }
  // True when the fault is a failed read rather than a limit passed.
  bool read_failed() const { return read_failed_; }

 private:
  std::istream& in_;
  LineLimits limits_;
  std::size_t bytes_ = 0;
  int32_t line_number_ = 0;
  std::string fault_;
  bool read_failed_ = false;
};

// The field without its surrounding blanks, tabs and line-end characters.
std::string_view trim(std::string_view s);

// The fields of a line separated by blanks, tabs or CRs.
std::vector<std::string_view> fields(std::string_view line);

// One decimal number filling the whole field (the list-directed forms, a
// Fortran "D" exponent, a leading plus), in double; infinities and NaN are
// returned as such so the caller can name them as not finite. Nothing for
// anything else.
std::optional<double> parse_number(std::string_view field);

// The field in quotes, shortened to its first 40 characters, for messages;
// its non-printable bytes escaped as by printable().
std::string quoted(std::string_view s);

// Text for a message on the terminal (see base/printable.hpp).
using console::printable;

// A whole file read into memory, at most `max_bytes` + 1 bytes (the line
// reader then names a file beyond the limit). Only a regular file is read;
// a folder, a FIFO, a device or a socket is refused at once, without
// waiting on it. On failure `error` names the file (printable) and why.
struct FileBytes {
  bool ok = false;
  std::string bytes;
  std::string error;
};
FileBytes read_regular_file(const std::string& file_name, std::size_t max_bytes);

}  // namespace filter_file
