// A cascade run over a signal in place with its sections side by side, up
// to four at a time: at step n the first of them takes sample n, the next
// sample n - 1 (which the first wrote back the step before), and so on, so
// their recursions are independent within a step and the processor
// overlaps them. Each section sees exactly the samples it would see run
// alone after the one before it: the output is that of running them one
// after another, bit for bit.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace coefgen {

// `advance(state, v)` takes a section's state (one of `states`, in the
// cascade's order) and its input v and returns its output. The states end
// as after the whole signal.
template <typename Value, typename State, typename Advance>
void run_pipelined(std::vector<Value>& x, std::vector<State>& states, Advance advance) {
  const std::size_t n = x.size();
  const auto group = [&]<std::size_t... I>(std::size_t first, std::index_sequence<I...>) {
    constexpr std::size_t kWidth = sizeof...(I);
    std::array<State, kWidth> s = {states[first + I]...};
    // Section i of the group at step t takes sample t - i.
    const auto some = [&](std::size_t t) {
      ((t >= I && t - I < n ? void(x[t - I] = advance(s[I], x[t - I])) : void()), ...);
    };
    std::size_t t = 0;
    for (; t < kWidth - 1 && t < n + kWidth - 1; ++t) some(t);
    for (; t < n; ++t) ((x[t - I] = advance(s[I], x[t - I])), ...);
    for (; t < n + kWidth - 1; ++t) some(t);
    ((states[first + I] = s[I]), ...);
  };
  std::size_t k = 0;
  for (; k + 4 <= states.size(); k += 4) group(k, std::make_index_sequence<4>{});
  switch (states.size() - k) {
    case 3: group(k, std::make_index_sequence<3>{}); break;
    case 2: group(k, std::make_index_sequence<2>{}); break;
    case 1: group(k, std::make_index_sequence<1>{}); break;
    default: break;
  }
}

}  // namespace coefgen
