/*
 * Replaces a file by way of a temporary one, under the control of write_whole_file. create_beside
 * opens the temporary, the loop fills it, and put_in_place renames it once it is closed. errno
 * carries the reason through these steps, so it is saved across each unlink.
 */
#include "console/whole_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace console {
namespace {

// Hidden, and tagged with the process and an attempt number, so that
// programs writing in the same folder at once, or a file left by a killed
// run, never collide.
std::string temporary_name(const std::string& name, int attempt) {
  const std::size_t slash = name.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  return name.substr(0, base) + "." + name.substr(base) + "." + std::to_string(getpid()) + "." +
         std::to_string(attempt);
}

}  // namespace

int create_beside(const std::string& name, std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = temporary_name(name, attempt);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      // A taken name moves on to the next number; another failure, such as a missing folder,
      // returns at once with its errno.
      if (errno == EEXIST) continue;
      return -1;
    }
    temporary = candidate;
    return fd;
  }
  return -1;
}

bool put_in_place(const std::string& temporary, const std::string& name) {
  if (std::rename(temporary.c_str(), name.c_str()) == 0) return true;
  const int why = errno;
  ::unlink(temporary.c_str());
  errno = why;
  return false;
}

bool write_whole_file(const std::string& name, std::string_view contents, std::string& error) {
  errno = 0;
  std::string temporary;
  const int fd = create_beside(name, temporary);
  bool ok = fd >= 0;
  if (ok) {
    std::size_t done = 0;
    while (ok && done < contents.size()) {
      const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A write of 0 bytes sets no errno, so a reason is put there for the error text.
      if (n == 0) errno = ENOSPC;
      ok = n > 0;
      if (ok) done += static_cast<std::size_t>(n);
    }
    // close stands first so that it runs even after a failed write; if close itself fails, the
    // file is not renamed.
    ok = ::close(fd) == 0 && ok;
    if (ok) {
      ok = put_in_place(temporary, name);
    } else {
      const int why = errno;
      ::unlink(temporary.c_str());
      errno = why;
    }
  }
  if (!ok) error = errno != 0 ? std::strerror(errno) : "write error";
  return ok;
}

}  // namespace console
