/*
 * Hands out task indices from one shared atomic counter to helper threads and the caller, and
 * returns once the helpers are joined.
 */
#include "coefgen/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace coefgen {

void run_parallel(std::size_t count, const std::function<void(std::size_t)>& task) {
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::min<std::size_t>({count, processors, kMostThreads});
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  // Each thread takes the next task not yet taken.
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // The fetch-and-add gives each index to one thread; a value of count or more ends that thread.
    for (std::size_t i = next++; i < count; i = next++) task(i);
  };
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& h : helpers) h.join();
}

}  // namespace coefgen
