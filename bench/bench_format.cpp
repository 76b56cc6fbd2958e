// Formatting 10,000 values in the forms the programs write most: the
// list-directed records of the coefficient and plot files, the exponent
// field of the logs and the fixed field of the screen. The same values
// through the exact expansion show what the short conversion saves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"

namespace {

// What a design writes: windowed-sinc coefficients that fall off over
// several decades, a decibel curve, squared magnitudes in [0, 1], and a
// few exact zeros and ones.
std::vector<float> design_like_values() {
  constexpr int kCount = 10000;
  std::vector<float> values;
  values.reserve(kCount);
  for (int i = 0; values.size() < kCount; ++i) {
    const double x = (i % 1023 - 511) * 0.04 + 0.013;
    const double window = 0.54 + 0.46 * std::cos(M_PI * (i % 1023 - 511) / 512.0);
    const double h = 0.04 * std::sin(M_PI * x) / (M_PI * x) * window;
    values.push_back(static_cast<float>(h));
    const double magnitude = std::pow(std::cos(0.0031 * i), 2.0) * std::exp(-0.002 * (i % 513));
    values.push_back(static_cast<float>(magnitude));
    values.push_back(static_cast<float>(10.0 * std::log10(magnitude + 1e-12)));
    values.push_back(i % 97 == 0 ? 0.0f : (i % 89 == 0 ? 1.0f : static_cast<float>(-h * 1e-3)));
  }
  values.resize(kCount);
  return values;
}

template <typename Format>
void run(benchmark::State& state, Format format) {
  const std::vector<float> values = design_like_values();
  for (auto _ : state) {
    for (float v : values) {
      std::string s = format(v);
      benchmark::DoNotOptimize(s.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

void BM_Format10000ListRecords(benchmark::State& state) {
  run(state, [](float v) { return console::list_record({console::real(v)}); });
}
BENCHMARK(BM_Format10000ListRecords);

void BM_Format10000ExpField(benchmark::State& state) {
  run(state, [](float v) { return console::exp_field(v, 20, 10); });
}
BENCHMARK(BM_Format10000ExpField);

void BM_Format10000FixedField(benchmark::State& state) {
  run(state, [](float v) { return console::fixed_field(v, 14, 7); });
}
BENCHMARK(BM_Format10000FixedField);

void BM_Format10000ListFormExact(benchmark::State& state) {
  run(state, [](float v) { return console::exact::list_real_form(v); });
}
BENCHMARK(BM_Format10000ListFormExact);

void BM_Format10000ExpFieldExact(benchmark::State& state) {
  run(state, [](float v) { return console::exact::exp_field(v, 20, 10); });
}
BENCHMARK(BM_Format10000ExpFieldExact);

}  // namespace
