// Records of open files that are not on disk yet.
//
// A log gathers its records in a buffer of fixed size and writes them out
// with one system call at record boundaries only: when the buffer is full,
// before the program waits for its user or starts another program, when
// the file is closed. A signal that ends the program must not lose what
// was gathered, so every such buffer is also reachable from the signal
// handler, which writes out each buffer's committed records with write(2)
// alone. `committed` counts only whole records: the handler never writes
// a half one.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

namespace console {

class PendingRecords {
 public:
  static constexpr std::size_t kCapacity = 64 * 1024;

  // An empty buffer for the file open on `fd` at offset 0.
  explicit PendingRecords(int fd);
  PendingRecords(const PendingRecords&) = delete;
  PendingRecords& operator=(const PendingRecords&) = delete;

  int fd() const { return fd_; }

  // Adds one record (its pieces joined) and `line_ends` CR LF behind it,
  // and commits it. A
  // record that does not fit behind the committed ones writes those out
  // first; one larger than the whole buffer is written straight through.
  void add(std::initializer_list<std::string_view> pieces, int line_ends);
  // Writes out every committed record.
  void write_out();
  // The signal handler's part: writes out the committed records that
  // write_out() has not, with lseek and write only.
  void write_out_from_signal() const;

  // The errno of the first write that failed, or 0. A write that the file
  // took only in part is cut back to its last whole line, so the file ends
  // on a whole record; that record's rest and every later one are
  // dropped, and the file's close reports the failure.
  int error() const { return error_; }

 private:
  // Writes as much of [data, data + size) as the file takes; returns the
  // bytes written.
  std::size_t write_through(const char* data, std::size_t size);
  // After a write that failed with `done` bytes of `data` in the file:
  // truncates the file behind the last whole line of them and returns the
  // bytes kept. Async-signal-safe.
  std::size_t cut_back(const char* data, std::size_t done) const;

  int fd_;
  int error_ = 0;
  std::unique_ptr<char[]> data_;  // uninitialised: untouched pages cost nothing
  // The programs are single-threaded, so a handler runs on the thread that
  // writes and sees its stores in program order; lock-free atomics keep
  // each load and store whole, and the release of a count publishes the
  // bytes stored before it.
  std::atomic<std::int32_t> committed_{0};  // bytes of whole records in data_
  std::atomic<std::int64_t> written_{0};    // bytes already in the file, at data_'s start
  static_assert(std::atomic<std::int32_t>::is_always_lock_free &&
                std::atomic<std::int64_t>::is_always_lock_free);
};

// The buffers a signal handler writes out. Registering fails when all
// slots are taken; such a file then writes each record through.
bool watch_pending(PendingRecords& records);
void unwatch_pending(PendingRecords& records);

// Writes out every watched buffer: before a wait for the user and before
// another program is started. A failure shows at the file's close.
void write_out_pending();

// Async-signal-safe: for the handlers of the signals that end the program.
void write_out_pending_from_signal();

}  // namespace console
