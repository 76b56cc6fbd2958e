#include "narvok/windows_transform.hpp"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

namespace narvok {

void chebyshev_transform_reference(const TransformArgs& a, int32_t k_begin, int32_t k_end) {
  // u = ((2*pi/N)*XJ)*XK rounded to float, as the stored angle. The products
  // are exact in double (24 + 11 + 10 bits), so the only rounding of u is the
  // one to float. The two parities stay separate loops: the odd one calls
  // the cosine alone, the even one both functions (which the compiler joins
  // into one call of sincos), as the window always has.
  for (int32_t k = k_begin; k < k_end; ++k) {
    const double xk = k;
    float s = 0.0f;
    if (a.parity == 1) {
      for (int32_t j = 0; j < a.n; ++j) {
        const double u = static_cast<float>((static_cast<double>(a.step) * j) * xk);
        s = static_cast<float>(static_cast<double>(a.pr[j]) * static_cast<float>(std::cos(u)) + s);
      }
    } else {
      for (int32_t j = 0; j < a.n; ++j) {
        const double u = static_cast<float>((static_cast<double>(a.step) * j) * xk);
        const float cu = static_cast<float>(std::cos(u));
        const float su = static_cast<float>(std::sin(u));
        s = static_cast<float>((static_cast<double>(a.pr[j]) * cu + static_cast<double>(a.pim[j]) * su) + s);
      }
    }
    a.w[k] = s;
  }
}

#ifndef FDS_ISA_VARIANTS
// Where the build has no per-set files the reference is the only variant.
void chebyshev_transform_sse2(const TransformArgs& a, int32_t k_begin, int32_t k_end) {
  chebyshev_transform_reference(a, k_begin, k_end);
}
void chebyshev_transform_avx2(const TransformArgs& a, int32_t k_begin, int32_t k_end) {
  chebyshev_transform_reference(a, k_begin, k_end);
}
void chebyshev_transform_avx512(const TransformArgs& a, int32_t k_begin, int32_t k_end) {
  chebyshev_transform_reference(a, k_begin, k_end);
}
#endif

namespace {

void transform_range(console::Isa isa, const TransformArgs& args, int32_t k_begin, int32_t k_end) {
  switch (isa) {
    case console::Isa::scalar: chebyshev_transform_reference(args, k_begin, k_end); break;
    case console::Isa::sse2: chebyshev_transform_sse2(args, k_begin, k_end); break;
    case console::Isa::avx2: chebyshev_transform_avx2(args, k_begin, k_end); break;
    case console::Isa::avx512: chebyshev_transform_avx512(args, k_begin, k_end); break;
  }
}

// Below this many terms (n nh) a thread costs more than it saves.
constexpr int64_t kTermsPerThread = 65536;
constexpr int32_t kMostThreads = 8;
constexpr int32_t kRun = 32;

}  // namespace

int32_t chebyshev_transform_threads(int32_t n, int32_t nh) {
  const int64_t terms = static_cast<int64_t>(n) * nh;
  const auto wanted = static_cast<int32_t>(std::min<int64_t>(kMostThreads, terms / kTermsPerThread));
  const auto available = static_cast<int32_t>(std::thread::hardware_concurrency());
  return std::max(1, std::min(wanted, available));
}

void chebyshev_transform(console::Isa isa, const TransformArgs& args) {
  const int32_t threads = chebyshev_transform_threads(args.n, args.nh);
  if (threads == 1) {
    transform_range(isa, args, 0, args.nh);
    return;
  }
  // Each distance is a sum of its own, in the same order whichever thread
  // forms it, so the values are those of one thread, bit for bit. The
  // distances are taken in runs of kRun (a multiple of every variant's
  // lanes) by whichever thread is free, so a thread the system holds back
  // delays one run only.
  std::atomic<int32_t> next_run{0};
  const int32_t runs = (args.nh + kRun - 1) / kRun;
  const auto work = [&] {
    for (int32_t r; (r = next_run.fetch_add(1, std::memory_order_relaxed)) < runs;) {
      transform_range(isa, args, r * kRun, std::min(args.nh, (r + 1) * kRun));
    }
  };
  // The helpers take no signal: the handlers of the program's ending
  // signals run on the thread that runs the dialogue. A helper that cannot
  // be had leaves its runs to the others.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::vector<std::thread> helpers;
  for (int32_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace narvok
