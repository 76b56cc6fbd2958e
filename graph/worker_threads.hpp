// The threads the views' numbers are computed on: as many as the processors
// this process may run on, and none of them takes a signal, so that the
// program's handlers (the temporary files, the terminal) run on the main
// thread as they do without threads.
#pragma once

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <thread>
#include <utility>

namespace graph {

// A thread pays for itself from about this many polynomial terms evaluated
// (a point's coefficients times the points); below it, and under load, its
// start and the wait for it cost more than it saves.
inline constexpr std::size_t kTermsPerThread = 200000;

inline std::size_t usable_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

template <class Work>
std::jthread worker_thread(Work&& work) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);  // the new thread starts with this mask
  std::jthread thread(std::forward<Work>(work));
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}

}  // namespace graph
