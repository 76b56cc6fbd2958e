#include "files/whole_file.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/exit_signals.hpp"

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

// The names of the temporary files being written, where a signal handler
// can reach them: fixed slots of process-wide state, like the open logs'
// buffers. A program writes one such file at a time; the slots to spare
// cover a file written while another is open.
constexpr int kSlots = 4;
constexpr std::size_t kMaxPath = 4096;
struct TemporarySlot {
  std::atomic<int> state{0};  // 0 free, 1 being filled in, 2 holds a name
  char path[kMaxPath];
};
TemporarySlot temporaries[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);

void watch_temporary(const std::string& path) {
  if (path.size() >= kMaxPath) return;
  for (TemporarySlot& slot : temporaries) {
    int free = 0;
    if (!slot.state.compare_exchange_strong(free, 1)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state.store(2, std::memory_order_release);
    return;
  }
}

void unwatch_temporary(const std::string& path) {
  for (TemporarySlot& slot : temporaries) {
    if (slot.state.load(std::memory_order_acquire) == 2 && path == slot.path) slot.state.store(0);
  }
}

// The permissions of the file to be replaced, or nothing when no regular
// file has that name (a symbolic link is replaced by the file itself).
bool mode_of_existing(const std::string& name, mode_t& mode) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  mode = info.st_mode & 07777;
  return true;
}

}  // namespace

int create_beside(const std::string& name, std::string& temporary) {
  install_exit_handlers();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = temporary_name(name, attempt);
    // Watched before it exists: a signal between the creation and the
    // watch would leave it. Removing a stale file of this process's name
    // that the creation then finds is no loss.
    watch_temporary(candidate);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int why = errno;
      unwatch_temporary(candidate);
      errno = why;
      if (errno == EEXIST) continue;
      return -1;
    }
    mode_t mode = 0;
    if (mode_of_existing(name, mode)) ::fchmod(fd, mode);
    temporary = candidate;
    return fd;
  }
  return -1;
}

bool put_in_place(const std::string& temporary, const std::string& name) {
  // The exchange leaves the old file under the temporary name, for the
  // unlink: only a regular file is exchanged (a folder of that name would
  // be moved aside). It fails, changing nothing, when the file system
  // cannot exchange: then the plain rename, which also refuses a folder.
  mode_t mode = 0;
  if (mode_of_existing(name, mode) &&
      ::syscall(SYS_renameat2, AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temporary.c_str());
    unwatch_temporary(temporary);
    return true;
  }
  if (std::rename(temporary.c_str(), name.c_str()) == 0) {
    unwatch_temporary(temporary);
    return true;
  }
  const int why = errno;
  discard_beside(temporary);
  errno = why;
  return false;
}

void discard_beside(const std::string& temporary) {
  // Removed before it is forgotten: a signal in between removes it again,
  // which does no harm.
  ::unlink(temporary.c_str());
  unwatch_temporary(temporary);
}

namespace {

// What the name holds now decides how it is written.
enum class Kind { Replaced, Stream, Descriptor, Refused };
struct Target {
  Kind kind = Kind::Replaced;
  int descriptor = -1;  // Descriptor: the open descriptor the name stands for
  std::string refusal;  // Refused: why
};

// "/dev/stdout", "/dev/stderr", "/dev/fd/N" and "/proc/self/fd/N" name a
// descriptor the program already holds: its output goes there, into
// whatever it is (a terminal, a pipe, a file the shell opened).
int named_descriptor(const std::string& name) {
  if (name == "/dev/stdout") return 1;
  if (name == "/dev/stderr") return 2;
  for (const std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    int fd = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9' || fd > 100000) return -1;
      fd = fd * 10 + (name[i] - '0');
    }
    return fd;
  }
  return -1;
}

std::string kind_refusal(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISSOCK(mode)) return "it is a socket";
  if (S_ISBLK(mode)) return "it is a block device";
  return "it is not a regular file";
}

// Only a regular file, or a name that does not exist yet, is replaced; a
// character device or a FIFO (a stream) is written into as it is;
// anything else is refused. A symbolic link is replaced by the file,
// unless it leads to a stream (written through) or to a folder or socket
// (refused).
Target target_of(const std::string& name) {
  Target target;
  target.descriptor = named_descriptor(name);
  if (target.descriptor >= 0) {
    target.kind = Kind::Descriptor;
    return target;
  }
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return target;
  if (S_ISLNK(info.st_mode) && ::stat(name.c_str(), &info) != 0) return target;
  if (S_ISREG(info.st_mode)) return target;
  if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
    target.kind = Kind::Stream;
    return target;
  }
  target.kind = Kind::Refused;
  target.refusal = kind_refusal(info.st_mode);
  return target;
}

bool write_all(int fd, std::string_view contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool write_whole_file(const std::string& name, std::string_view contents, std::string& error) {
  errno = 0;
  const Target target = target_of(name);
  if (target.kind == Kind::Refused) {
    error = target.refusal;
    return false;
  }
  bool ok = false;
  if (target.kind == Kind::Descriptor) {
    ok = write_all(target.descriptor, contents);
  } else if (target.kind == Kind::Stream) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      ok = write_all(fd, contents);
      const int why = errno;
      if (::close(fd) != 0 && ok) ok = false;
      if (!ok && why != 0) errno = why;
    }
  } else {
    std::string temporary;
    const int fd = create_beside(name, temporary);
    ok = fd >= 0;
    if (ok) {
      ok = write_all(fd, contents);
      ok = ::close(fd) == 0 && ok;
      if (ok) {
        ok = put_in_place(temporary, name);
      } else {
        const int why = errno;
        discard_beside(temporary);
        errno = why;
      }
    }
  }
  if (!ok) error = errno != 0 ? std::strerror(errno) : "write error";
  return ok;
}

void remove_temporaries_from_signal() {
  const int saved_errno = errno;
  for (const TemporarySlot& slot : temporaries) {
    if (slot.state.load(std::memory_order_acquire) == 2) ::unlink(slot.path);
  }
  errno = saved_errno;
}

}  // namespace console
