// Files that are replaced whole or not at all.
//
// The new contents go to a temporary file beside the old one (same folder,
// so the same file system) and are renamed onto its name when complete.
// Rename is atomic: whenever the program is stopped, killed or crashes,
// the name holds the old complete file or the new complete one. A run
// killed while writing may leave its hidden temporary file behind
// (".<name>.<process>.<n>"); it never takes the place of the real one.
#pragma once

#include <string>
#include <string_view>

namespace console {

// Creates a new temporary file beside `name` with the permissions a plain
// create would give (0666 less the umask) and opens it for writing. Sets
// `temporary` to its name and returns its descriptor; -1 (errno set) when
// it cannot be created.
int create_beside(const std::string& name, std::string& temporary);

// Puts the closed temporary file in the place of `name`; on failure
// (errno set) removes it and returns false, the old file untouched.
bool put_in_place(const std::string& temporary, const std::string& name);

// Replaces `name` with `contents` whole. On failure returns false with the
// reason in `error`, and the old file is untouched.
bool write_whole_file(const std::string& name, std::string_view contents, std::string& error);

}  // namespace console
