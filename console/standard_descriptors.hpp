// Descriptors 0, 1 and 2 are never left closed.
//
// A program started with one of them closed (`program >&-`) would get its
// next file, a log say, as that descriptor, and everything meant for the
// screen, its own and that of the programs it starts, would land in the
// file. Each program calls this first thing in main.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace console {

// Opens each closed standard descriptor on /dev/null. Standard output is
// opened for reading only: whatever the program writes there fails (EBADF)
// and is reported as standard output that cannot be written, status 5,
// rather than lost with a status of success (`program --json >&-`).
inline void open_missing_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    // open() returns the lowest free descriptor, which is this one; a
    // descriptor it lands elsewhere is closed again rather than leaked.
    const int got = open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
    if (got >= 0 && got != fd) close(got);
  }
}

}  // namespace console
