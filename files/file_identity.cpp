#include "files/file_identity.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace console {
namespace {

// The absolute name with every folder that exists resolved (links, "." and
// ".."), the rest as written: the file a name that does not exist yet
// will be.
std::string future_path(const std::string& name) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(name, error);
  if (error) return name;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  return (error ? absolute.lexically_normal() : resolved).string();
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  const bool a_exists = ::stat(a.c_str(), &first) == 0;
  const bool b_exists = ::stat(b.c_str(), &second) == 0;
  if (a_exists && b_exists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  if (a_exists || b_exists) return false;
  return future_path(a) == future_path(b);
}

}  // namespace console
