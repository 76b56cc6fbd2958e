// The price of replacing a file whole: a plot file's 10 kB put in place
// by the exchange of names and an unlink (what console::write_whole_file
// does), by a plain rename over the old file, and written in place (the
// unsafe way, for scale). Run it in a folder of the file system of
// interest: on ext4 a rename or a truncation over an old file starts its
// writeback at once, which the exchange does not (on the ext4 this was
// written on: 55 to 70 us a file by exchange, 250 to 340 us by rename,
// 300 to 480 us in place).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "files/whole_file.hpp"

namespace {

const std::string kContents(10000, 'x');

// A scratch folder below the current one, with an old file to replace.
class Scratch {
 public:
  Scratch() {
    std::filesystem::create_directory(kFolder);
    std::string error;
    console::write_whole_file(name(), kContents, error);
  }
  ~Scratch() { std::filesystem::remove_all(kFolder); }
  static std::string name() { return std::string(kFolder) + "/PLOT.DAT"; }

 private:
  static constexpr const char* kFolder = ".bench-whole-file";
};

void write_to(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | flags, 0666);
  if (fd < 0 || ::write(fd, kContents.data(), kContents.size()) != static_cast<ssize_t>(kContents.size())) {
    std::perror(path.c_str());
  }
  if (fd >= 0) ::close(fd);
}

void BM_ReplaceByExchange(benchmark::State& state) {
  const Scratch scratch;
  std::string error;
  for (auto _ : state) console::write_whole_file(Scratch::name(), kContents, error);
}
BENCHMARK(BM_ReplaceByExchange)->Unit(benchmark::kMicrosecond);

void BM_ReplaceByRename(benchmark::State& state) {
  const Scratch scratch;
  const std::string temporary = Scratch::name() + ".new";
  for (auto _ : state) {
    write_to(temporary, O_EXCL);
    std::rename(temporary.c_str(), Scratch::name().c_str());
  }
}
BENCHMARK(BM_ReplaceByRename)->Unit(benchmark::kMicrosecond);

void BM_WriteInPlace(benchmark::State& state) {
  const Scratch scratch;
  for (auto _ : state) write_to(Scratch::name(), O_TRUNC);
}
BENCHMARK(BM_WriteInPlace)->Unit(benchmark::kMicrosecond);

}  // namespace
