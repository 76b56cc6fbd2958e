// One-off check of the Chebyshev transform kernel, too long for the test
// run (about half a minute on six threads):
//   cmake --build build --target windows_transform_sweep && build/bin/windows_transform_sweep
//
// 1. Every float angle 0 <= u < 4096 (the transform's angles stay below
//    pi*1024): the kernel's float(cos u) and float(sin u) against the
//    library's, in the lanes the kernel decides itself; the share of lanes
//    it hands to the library; the largest relative error of its double
//    results against the library's; the smallest reduced argument of an
//    angle of pi/4 or more. The kernel's arithmetic is the same in every
//    variant (no fused operations), so one build of it stands for all.
// 2. The window of every length 2..1025 at three widths, each variant
//    against the reference, bit for bit.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "narvok/windows.hpp"
#include "narvok/windows_transform_kernel.hpp"

namespace {

constexpr int kLanes = 4;
using K = narvok::Kernel<kLanes>;
constexpr int kThreads = 6;

struct AngleStats {
  uint64_t angles = 0;
  uint64_t mismatches = 0;  // decided by the kernel, unlike the library
  uint64_t unsafe = 0;      // values handed to the library
  double max_error = 0.0;   // relative, double results against the library
  double min_reduced = 1.0;
};

void sweep_angles(uint32_t first, uint32_t last, AngleStats& st) {
  for (uint32_t b = first; b < last; b += kLanes) {
    K::D u;
    for (int i = 0; i < kLanes; ++i) u[i] = std::bit_cast<float>(std::min(b + i, last - 1));
    K::D c, s, cu, su;
    K::raw_cos_sin(u, c, s);
    K::U unsafe_c = {}, unsafe_s = {};
    cu = K::rounded(c, unsafe_c);
    su = K::rounded(s, unsafe_s);
    K::U q;
    const K::D r = K::reduce(u, q);
    for (int i = 0; i < kLanes && b + i < last; ++i) {
      ++st.angles;
      double lib_c, lib_s;
      sincos(u[i], &lib_s, &lib_c);
      const double sep_c = std::cos(u[i]);
      const double sep_s = std::sin(u[i]);
      const bool safe_c = (unsafe_c[i] >> 63) == 0;
      const bool safe_s = (unsafe_s[i] >> 63) == 0;
      st.unsafe += !safe_c + !safe_s;
      const auto f = [](double x) { return static_cast<float>(x); };
      if (safe_c && (f(cu[i]) != f(lib_c) || f(cu[i]) != f(sep_c) ||
                     std::signbit(f(cu[i])) != std::signbit(f(sep_c)))) {
        ++st.mismatches;
      }
      if (safe_s && (f(su[i]) != f(lib_s) || f(su[i]) != f(sep_s) ||
                     std::signbit(f(su[i])) != std::signbit(f(sep_s)))) {
        ++st.mismatches;
      }
      if (sep_c != 0.0) st.max_error = std::max(st.max_error, std::fabs(c[i] - sep_c) / std::fabs(sep_c));
      if (sep_s != 0.0) st.max_error = std::max(st.max_error, std::fabs(s[i] - sep_s) / std::fabs(sep_s));
      if (u[i] >= M_PI / 4) st.min_reduced = std::min(st.min_reduced, std::fabs(r[i]));
    }
  }
}

bool check_angles() {
  const uint32_t end = std::bit_cast<uint32_t>(4096.0f);
  std::vector<AngleStats> stats(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    const uint32_t a = static_cast<uint32_t>(uint64_t{end} * t / kThreads);
    const uint32_t b = static_cast<uint32_t>(uint64_t{end} * (t + 1) / kThreads);
    threads.emplace_back(sweep_angles, a, b, std::ref(stats[t]));
  }
  for (auto& th : threads) th.join();
  AngleStats all;
  for (const AngleStats& s : stats) {
    all.angles += s.angles;
    all.mismatches += s.mismatches;
    all.unsafe += s.unsafe;
    all.max_error = std::max(all.max_error, s.max_error);
    all.min_reduced = std::min(all.min_reduced, s.min_reduced);
  }
  std::printf("angles: %llu floats in [0, 4096)\n", static_cast<unsigned long long>(all.angles));
  std::printf("  kernel results unlike the library's: %llu\n",
              static_cast<unsigned long long>(all.mismatches));
  std::printf("  handed to the library: %llu of %llu values (2^%.2f)\n",
              static_cast<unsigned long long>(all.unsafe), static_cast<unsigned long long>(2 * all.angles),
              std::log2(static_cast<double>(all.unsafe) / (2.0 * all.angles)));
  std::printf("  largest relative error of the double results: 2^%.2f\n", std::log2(all.max_error));
  std::printf("  smallest reduced argument at u >= pi/4: 2^%.2f\n", std::log2(all.min_reduced));
  return all.mismatches == 0;
}

bool check_windows() {
  const console::Isa variants[] = {console::Isa::sse2, console::Isa::avx2, console::Isa::avx512};
  std::atomic<int32_t> next{2};
  std::atomic<uint64_t> windows{0}, differing{0}, nan_windows{0};
  const auto work = [&] {
    for (int32_t n = next++; n <= narvok::kMaxWindowLength; n = next++) {
      const float largest = narvok::chebyshev_largest_width(n, n);
      for (const float df : {largest, std::min(largest, 0.02f), std::min(largest, 0.001f)}) {
        if (narvok::chebyshev_fit(n, n, df) != narvok::ChebyshevFit::Fits) continue;
        const narvok::ChebyshevParameters p = narvok::chparm(n, df);
        const int32_t nh = (n + 1) / 2;
        std::vector<float> ref(nh), w(nh);
        narvok::wcheby(n, ref, nh, n % 2, p.dp, p.x0, console::Isa::scalar);
        for (const console::Isa isa : variants) {
          if (!console::isa_available(isa)) continue;
          narvok::wcheby(n, w, nh, n % 2, p.dp, p.x0, isa);
          ++windows;
          // A sample of NaN (T_{N-1} of an abscissa that rounds below -1 takes
          // the logarithm of a negative number) gives NaN sums, whose sign
          // bit follows the order of the operands: any NaN is a NaN here.
          if (std::isnan(ref[0])) ++nan_windows;
          if (!std::equal(w.begin(), w.end(), ref.begin(), [](float a, float b) {
                return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) ||
                       (std::isnan(a) && std::isnan(b));
              })) {
            ++differing;
            std::printf("  N=%d DF=%.7f %s differs\n", n, df, console::isa_name(isa));
          }
        }
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work);
  for (auto& th : threads) th.join();
  std::printf("windows: %llu variant windows of N = 2..%d, %llu unlike the reference\n",
              static_cast<unsigned long long>(windows.load()), narvok::kMaxWindowLength,
              static_cast<unsigned long long>(differing.load()));
  std::printf("  of them NaN in the reference as well: %llu\n",
              static_cast<unsigned long long>(nan_windows.load()));
  return differing == 0;
}

}  // namespace

int main() {
  const bool angles = check_angles();
  const bool windows = check_windows();
  std::puts(angles && windows ? "PASS" : "FAIL");
  return angles && windows ? 0 : 1;
}
