#include "files/pending_records.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace console {
namespace {

// The process-wide state of the logs, kept as small as the terminal's
// saved mode and for the same reason: a signal handler can reach nothing
// else. A program holds one log; the other slots are spare.
constexpr int kSlots = 4;
std::atomic<PendingRecords*> watched[kSlots];
static_assert(std::atomic<PendingRecords*>::is_always_lock_free);

}  // namespace

PendingRecords::PendingRecords(int fd) : fd_(fd), data_(new char[kCapacity]) {}

namespace {

// How much of `data[0, done)` ends on a whole line: a file that took only
// part of a write is cut back to there, so that it never ends mid-record.
std::size_t whole_lines(const char* data, std::size_t done) {
  while (done > 0 && data[done - 1] != '\n') --done;
  return done;
}

}  // namespace

std::size_t PendingRecords::write_through(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (error_ == 0) error_ = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (done < size) done = cut_back(data, done);
  return done;
}

std::size_t PendingRecords::cut_back(const char* data, std::size_t done) const {
  const std::size_t kept = whole_lines(data, done);
  const off_t end = static_cast<off_t>(written_.load(std::memory_order_relaxed)) + static_cast<off_t>(kept);
  if (::ftruncate(fd_, end) == 0) ::lseek(fd_, end, SEEK_SET);
  return kept;
}

void PendingRecords::write_out() {
  const auto size = static_cast<std::size_t>(committed_.load(std::memory_order_relaxed));
  if (size == 0) return;
  const std::size_t done = write_through(data_.get(), size);
  // In this order: between the two stores a handler finds nothing
  // committed, so it never writes a record twice.
  committed_.store(0, std::memory_order_release);
  written_.store(written_.load(std::memory_order_relaxed) + static_cast<std::int64_t>(done),
                 std::memory_order_release);
}

void PendingRecords::add(std::initializer_list<std::string_view> pieces, int line_ends) {
  // After a failed write the file ends on its last whole record and takes
  // no more: a later record behind a gap would be worse than none.
  if (error_ != 0) return;
  std::size_t size = 2 * static_cast<std::size_t>(line_ends);
  for (std::string_view piece : pieces) size += piece.size();
  // Only this thread stores the counts; a handler loads them with acquire,
  // which makes the bytes stored before the release visible to it.
  auto used = static_cast<std::size_t>(committed_.load(std::memory_order_relaxed));
  if (used + size > kCapacity) {
    write_out();
    used = 0;
  }
  if (size > kCapacity) {
    // Nothing is committed meanwhile, so a handler leaves it alone.
    std::string whole;
    for (std::string_view piece : pieces) whole += piece;
    for (int i = 0; i < line_ends; ++i) whole += "\r\n";
    const std::size_t done = write_through(whole.data(), whole.size());
    written_.store(written_.load(std::memory_order_relaxed) + static_cast<std::int64_t>(done),
                   std::memory_order_release);
    return;
  }
  char* end = data_.get() + used;
  for (std::string_view piece : pieces) {
    std::memcpy(end, piece.data(), piece.size());
    end += piece.size();
  }
  for (int i = 0; i < line_ends; ++i, end += 2) std::memcpy(end, "\r\n", 2);
  // The record is wholly in the buffer before it counts.
  committed_.store(static_cast<std::int32_t>(used + size), std::memory_order_release);
}

void PendingRecords::write_out_from_signal() const {
  const std::int32_t committed = committed_.load(std::memory_order_acquire);
  if (committed == 0) return;
  // The file's offset tells how much of the buffer a write_out() that the
  // signal interrupted has already put there.
  const off_t offset = ::lseek(fd_, 0, SEEK_CUR);
  if (offset < 0) return;
  std::int64_t done = static_cast<std::int64_t>(offset) - written_.load(std::memory_order_acquire);
  if (done < 0) return;
  while (done < committed) {
    const ssize_t n = ::write(fd_, data_.get() + done, static_cast<std::size_t>(committed - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // ftruncate and lseek are async-signal-safe.
      cut_back(data_.get(), static_cast<std::size_t>(done));
      return;
    }
    done += n;
  }
}

bool watch_pending(PendingRecords& records) {
  for (std::atomic<PendingRecords*>& slot : watched) {
    PendingRecords* empty = nullptr;
    if (slot.compare_exchange_strong(empty, &records)) return true;
  }
  return false;
}

void unwatch_pending(PendingRecords& records) {
  for (std::atomic<PendingRecords*>& slot : watched) {
    PendingRecords* mine = &records;
    slot.compare_exchange_strong(mine, nullptr);
  }
}

void write_out_pending() {
  for (std::atomic<PendingRecords*>& slot : watched) {
    if (PendingRecords* records = slot.load()) records->write_out();
  }
}

void write_out_pending_from_signal() {
  const int saved_errno = errno;
  for (std::atomic<PendingRecords*>& slot : watched) {
    if (const PendingRecords* records = slot.load()) records->write_out_from_signal();
  }
  errno = saved_errno;
}

}  // namespace console
