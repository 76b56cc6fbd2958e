#include "filter_file/text_lines.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <streambuf>

namespace filter_file {

bool LineReader::next(std::string& line) {
  line.clear();
  if (!fault_.empty()) return false;
  std::streambuf* buf = in_.rdbuf();
  if (buf == nullptr) return false;
  bool any = false;
  using Traits = std::streambuf::traits_type;
  // The next byte, left in the stream; a failed read shows at the next
  // sbumpc().
  const auto peek = [buf]() -> Traits::int_type {
    try {
      return buf->sgetc();
    } catch (const std::exception&) {
      return Traits::eof();
    }
  };
  // A UTF-8 byte order mark (an editor's) before the first line is no
  // part of it; bytes that start like one but are not stay in the line.
  if (bytes_ == 0 && line_number_ == 0) {
    constexpr char kMark[] = "\xEF\xBB\xBF";
    std::size_t taken = 0;
    while (taken < 3 && peek() == Traits::to_int_type(kMark[taken])) {
      line += Traits::to_char_type(buf->sbumpc());
      ++taken;
    }
    bytes_ += taken;
    if (taken == 3) line.clear();
    any = !line.empty();
  }
  for (;;) {
    // A file buffer throws when the system's read fails (a folder given as
    // the file, an I/O error); that ends the reading like a limit does.
    std::streambuf::int_type c = 0;
    try {
      errno = 0;
      c = buf->sbumpc();
    } catch (const std::exception&) {
      const int why = errno;
      read_failed_ = true;
      fault_ = "cannot be read at line " + std::to_string(line_number_ + 1) +
               (why != 0 ? " (" + std::string(std::strerror(why)) + ")" : std::string());
      return false;
    }
    if (c == std::streambuf::traits_type::eof()) {
      if (!any) return false;
      break;  // a last line without its LF
    }
    any = true;
    if (++bytes_ > limits_.max_bytes) {
      fault_ = "longer than " + std::to_string(limits_.max_bytes) + " bytes (at line " +
               std::to_string(line_number_ + 1) + ")";
      return false;
    }
    const char ch = std::streambuf::traits_type::to_char_type(c);
    if (ch == '\n') break;
    // A DOS end-of-file mark (^Z) as the file's last byte ends the file.
    if (ch == '\x1a' && peek() == Traits::eof()) {
      if (line.empty()) return false;
      break;
    }
    // The CR of a CR LF end does not count against the line's length.
    if (line.size() >= limits_.max_line && !(ch == '\r' && line.size() == limits_.max_line)) {
      fault_ = "line " + std::to_string(line_number_ + 1) + " is longer than " +
               std::to_string(limits_.max_line) + " characters";
      return false;
    }
    line += ch;
    // A CR alone ends a line too (the old Macintosh line end); the CR of
    // CR LF waits for its LF.
    if (ch == '\r' && peek() != Traits::to_int_type('\n')) break;
  }
  ++line_number_;
  return true;
}

std::string_view trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kSpace);
  return s.substr(first, last - first + 1);
}

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  constexpr std::string_view kBlank = " \t\r";
  while ((at = line.find_first_not_of(kBlank, at)) != std::string_view::npos) {
    const std::size_t end = std::min(line.find_first_of(kBlank, at), line.size());
    out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

std::optional<double> parse_number(std::string_view field) {
  std::string text(field);
  for (char& c : text) {
    if (c == 'D' || c == 'd') c = 'E';  // Fortran double-precision exponent
  }
  std::size_t start = 0;
  if (!text.empty() && text[0] == '+') {
    start = 1;  // from_chars takes no plus sign; a second sign stays an error
    if (text.size() == 1 || text[1] == '+' || text[1] == '-') return std::nullopt;
  }
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  double value = 0.0;
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (end != last) return std::nullopt;
  if (ec == std::errc::invalid_argument) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // The pattern is a valid number beyond double: strtod tells overflow
    // (+-HUGE_VAL, caught later as not finite) from underflow (zero). The
    // program never sets a locale, so the decimal point is '.'.
    value = std::strtod(first, nullptr);
  }
  return value;
}

std::string quoted(std::string_view s) {
  constexpr std::size_t kShown = 40;
  std::string out = "\"";
  out += printable(s.substr(0, kShown));
  if (s.size() > kShown) out += "...";
  out += "\"";
  return out;
}

FileBytes read_regular_file(const std::string& file_name, std::size_t max_bytes) {
  FileBytes file;
  // Non-blocking: a FIFO without a writer, or a device, must not hold the
  // viewer in open(); only a regular file is read.
  const int fd = ::open(file_name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    file.error = printable(file_name) + ": cannot be opened (" + std::strerror(errno) + ")";
    return file;
  }
  struct stat info {};
  std::string refusal;
  if (::fstat(fd, &info) != 0) {
    refusal = std::string("cannot be read (") + std::strerror(errno) + ")";
  } else if (S_ISDIR(info.st_mode)) {
    refusal = "is a folder, not a file";
  } else if (S_ISFIFO(info.st_mode)) {
    refusal = "is a FIFO, not a regular file";
  } else if (S_ISSOCK(info.st_mode)) {
    refusal = "is a socket, not a regular file";
  } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
    refusal = "is a device, not a regular file";
  } else if (!S_ISREG(info.st_mode)) {
    refusal = "is not a regular file";
  }
  // One byte beyond the limit lets the line reader name the fault.
  const std::size_t wanted = max_bytes + 1;
  char chunk[16384];
  while (refusal.empty() && file.bytes.size() < wanted) {
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, wanted - file.bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) refusal = std::string("cannot be read (") + std::strerror(errno) + ")";
    if (n <= 0) break;
    file.bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!refusal.empty()) {
    file.error = printable(file_name) + ": " + refusal;
    file.bytes.clear();
    return file;
  }
  file.ok = true;
  return file;
}

}  // namespace filter_file
