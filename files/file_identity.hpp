// Whether two names reach the same file, as the file system sees them: an
// output must never be written over an input, or over another output of
// the same run, whatever the spelling of the names ("q.sos", "./q.sos",
// "../here/q.sos", a symbolic or a hard link).
#pragma once

#include <string>

namespace console {

// Two names that exist are the same file when they have the same device
// and inode (symbolic links followed); two that do not exist yet, when
// their canonical folders and last components agree. A name that exists
// and one that does not are different files.
bool same_file(const std::string& a, const std::string& b);

}  // namespace console
