// A FIFO as the target of a file, read to its end by a thread of its own.
// A writer that writes into it in place reaches the reader; one that puts
// a new file in its place leaves it unread, and text() then ends the
// reader through a second name of the FIFO, so a faulty writer fails the
// test instead of hanging it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "console/tests/test_support.hpp"

namespace filter_file::testing {

class FifoTarget {
 public:
  // Makes the FIFO `name` (in the current folder) and starts its reader.
  explicit FifoTarget(std::string name) : name_(std::move(name)), spare_("." + name_ + ".reader") {
    made_ = ::mkfifo(spare_.c_str(), 0600) == 0 && ::link(spare_.c_str(), name_.c_str()) == 0;
    if (!made_) return;
    reader_ = std::thread([this] {
      const int fd = ::open(spare_.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        done_ = true;
        return;
      }
      char buffer[4096];
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        read_.append(buffer, static_cast<size_t>(n));
      ::close(fd);
      done_ = true;
    });
  }
  FifoTarget(const FifoTarget&) = delete;
  FifoTarget& operator=(const FifoTarget&) = delete;
  ~FifoTarget() { text(); }

  bool made() const { return made_; }

  // Whether the name still is the FIFO.
  bool still_a_fifo() const {
    struct stat info {};
    return ::lstat(name_.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  }

  // Everything the reader got, once the writer is done: a reader still
  // waiting for a writer, or for the end, is ended by a writer of our own
  // that opens and closes at once (the open fails while no reader has the
  // FIFO open, so it is tried until the reader opened it or is gone).
  const std::string& text() {
    if (reader_.joinable()) {
      while (!done_) {
        const int fd = ::open(spare_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          ::close(fd);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      reader_.join();
      ::unlink(spare_.c_str());
    }
    return read_;
  }

 private:
  std::string name_, spare_;
  bool made_ = false;
  std::atomic<bool> done_{false};
  std::thread reader_;
  std::string read_;
};

// A design written twice by `run` (which returns the program's status,
// `done` for a completed run): into a new file `name`, then into a FIFO
// made under that name. The FIFO gets the very bytes of the file and stays
// a FIFO: the design is written into it in place, no new file is renamed
// over it.
template <typename Run>
void expect_written_into_fifo(const std::string& name, int32_t done, Run run) {
  ASSERT_EQ(run(), done);
  const std::string written = console::testing::file_text(name);
  std::filesystem::remove(name);
  FifoTarget fifo(name);
  ASSERT_TRUE(fifo.made());
  EXPECT_EQ(run(), done);
  EXPECT_EQ(fifo.text(), written);
  EXPECT_TRUE(fifo.still_a_fifo());
}

}  // namespace filter_file::testing
