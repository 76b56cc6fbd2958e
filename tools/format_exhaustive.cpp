// One-off proof: at the digits the fields show, the shortest digits of
// every float round as its exact expansion does, so the exact fallback of
// base/format.cpp never changes a field. For every positive finite
// float and every rounding position of the exponent forms (0 to 7 digits)
// and of the fixed forms (0 to 12 decimals) where the fallback would be
// taken, the rounded shortest digits are compared with the exact rounding.
// Not part of the tests (about 4 minutes on 6 threads); built with the
// suite into build/tools/:
//   cmake --build build --target format_exhaustive
//   build/tools/format_exhaustive [stride: every n-th float, 1 for all]
// It includes the source file itself to reach its internal functions.
// console/tests/format_fallback_test.cpp shows the fallback at work in a
// build for 10 digits, where some floats do need it.
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "base/format.cpp"

int main(int argc, char** argv) {
  using namespace console;
  const uint64_t stride = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
  constexpr int kThreads = 6;
  std::atomic<uint64_t> taken{0}, wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      uint64_t my_taken = 0, my_wrong = 0;
      for (uint64_t bits = 1 + t * stride; bits < 0x7f800000u; bits += kThreads * stride) {
        const float x = std::bit_cast<float>(static_cast<uint32_t>(bits));
        const ShortDigits shortest = shortest_digits(static_cast<double>(x));
        int is_short = -1;  // not yet known
        for (const bool fixed : {false, true}) {
          for (int d = 0; d <= (fixed ? 12 : kMaxDigits); ++d) {
            const Precision p{fixed, d};
            const int nsig = p.significant(shortest.exp10);
            if (nsig < 0 || !near_boundary(shortest, nsig)) continue;
            if (is_short < 0) is_short = expansion_is_short(x) ? 1 : 0;
            if (is_short == 1) continue;
            ++my_taken;
            Decimal fast;
            std::memcpy(fast.digits, shortest.digits, nsig + 1);
            fast.count = nsig + 1;
            fast.exp10 = shortest.exp10;
            round_half_up(fast, nsig);
            const Decimal exact = exact_rounded(x, p);
            if (fast.count != exact.count || fast.exp10 != exact.exp10 ||
                std::memcmp(fast.digits, exact.digits, fast.count) != 0) {
              if (++my_wrong <= 10) std::printf("differs: %a %s d=%d\n", x, fixed ? "fixed" : "exp", d);
            }
          }
        }
      }
      taken += my_taken;
      wrong += my_wrong;
    });
  }
  for (auto& th : threads) th.join();
  std::printf("fallback taken %llu times; the shortest digits rounded otherwise %llu times\n",
              static_cast<unsigned long long>(taken.load()), static_cast<unsigned long long>(wrong.load()));
  return wrong == 0 ? 0 : 1;
}
