// Files that are replaced whole or not at all.
//
// The new contents go to a temporary file beside the old one (same folder,
// so the same file system) and take its name in one step when complete:
// whenever the program is stopped, killed or crashes, the name holds the
// old complete file or the new complete one. The temporary file is hidden
// (".<name>.<process>.<n>") and never takes the place of the real one; the
// handlers of the signals that end a program remove it (only SIGKILL or a
// crash can leave it behind). A replaced file keeps its permissions.
//
// The step that puts the file in place exchanges the two names
// (renameat2 with RENAME_EXCHANGE) and then removes the old file, now
// under the temporary name; where the file system cannot exchange, or
// nothing has the name yet, it is a plain rename. Both are atomic. The
// exchange spares ext4's replace-by-rename heuristic, which starts writing
// the new file out at once and made the rename the dearest call of a run;
// neither form calls fsync (see the README for what a system crash then
// may leave).
#pragma once

#include <string>
#include <string_view>

namespace console {

// Creates a new temporary file beside `name` with the permissions a plain
// create would give (0666 less the umask), or those of the file it is to
// replace, and opens it for writing. Sets `temporary` to its name and
// returns its descriptor; -1 (errno set) when it cannot be created. Until
// put_in_place() or discard_beside(), a signal that ends the program
// removes it.
int create_beside(const std::string& name, std::string& temporary);

// Puts the closed temporary file in the place of `name`; on failure
// (errno set) removes it and returns false, the old file untouched.
bool put_in_place(const std::string& temporary, const std::string& name);

// Removes a temporary file that is given up.
void discard_beside(const std::string& temporary);

// Replaces `name` with `contents` whole. Only a regular file, or a name
// that does not exist yet, is replaced so: a character device or a FIFO
// (/dev/null, a terminal, a pipe), and /dev/stdout, /dev/stderr or
// /dev/fd/N, are written into in place, as the stream they are; a folder,
// a socket or a block device is refused. On failure returns false with the
// reason in `error`, and the old file is untouched.
bool write_whole_file(const std::string& name, std::string_view contents, std::string& error);

// Async-signal-safe: removes every temporary file being written, for the
// handlers of the signals that end the program.
void remove_temporaries_from_signal();

}  // namespace console
