// Independent tasks spread over a few threads: task(i) for i in [0, count),
// each writing only its own results, so the outcome is that of running them
// one after another, in any order.
#pragma once

#include <cstddef>
#include <functional>

namespace coefgen {

// At most this many threads, the calling one included.
inline constexpr unsigned kMostThreads = 4;

void run_parallel(std::size_t count, const std::function<void(std::size_t)>& task);

}  // namespace coefgen
