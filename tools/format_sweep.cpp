// One-off sweep: the fast field forms against the exact expansion, over
// millions of values in every form. Not part of the tests;
// built with the suite into build/tools/:
//   cmake --build build --target format_sweep
//   build/tools/format_sweep [millions of values per family]
// Adding -DCONSOLE_FORMAT_TRUSTED_DIGITS=9 makes the fast path trust fewer
// of its digits, so that it falls back to the exact expansion often and
// the fallback is put to the test as well.
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/format.hpp"

namespace {

struct Form {
  const char* name;
  std::function<std::string(float)> fast;
  std::function<std::string(float)> exact;
};

std::vector<Form> all_forms() {
  std::vector<Form> forms;
  for (int d : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10}) {
    for (int w : {8, 14, 60}) {
      forms.push_back({"fixed", [=](float v) { return console::fixed_field(v, w, d); },
                       [=](float v) { return console::exact::fixed_field(v, w, d); }});
    }
  }
  for (int d : {0, 1, 3, 6, 7, 10}) {
    forms.push_back({"exp", [=](float v) { return console::exp_field(v, 20, d); },
                     [=](float v) { return console::exact::exp_field(v, 20, d); }});
  }
  forms.push_back({"list", [](float v) { return console::list_real_form(v); },
                   [](float v) { return console::exact::list_real_form(v); }});
  return forms;
}

// Value families; each draws value i of its sequence from its own generator.
float random_bits(std::mt19937_64& rng) {
  for (;;) {
    const float v = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (std::isfinite(v)) return v;
  }
}

// A float on or within a few units of the last place of a decimal tie
// D.5 × 10^t with 1 to 8 digits D, for the positions the fields round at.
float near_tie(std::mt19937_64& rng) {
  const int digits = 1 + static_cast<int>(rng() % 8);
  uint64_t d = 1 + rng() % 9;
  for (int i = 1; i < digits; ++i) d = d * 10 + rng() % 10;
  const int t = static_cast<int>(rng() % 60) - 48;
  char text[64];
  std::snprintf(text, sizeof text, "%llu5e%d", static_cast<unsigned long long>(d), t - 1);
  float v = std::strtof(text, nullptr);
  const int ulps = static_cast<int>(rng() % 7) - 3;
  for (int i = 0; i < std::abs(ulps); ++i)
    v = std::nextafter(v, ulps < 0 ? 0.0f : std::numeric_limits<float>::infinity());
  return (rng() & 1) ? -v : v;
}

// Dyadic values with short expansions: exact ties are common among them.
float short_dyadic(std::mt19937_64& rng) {
  const float m = static_cast<float>(rng() % (1u << 24));
  const int q = static_cast<int>(rng() % 48) - 36;
  const float v = std::ldexp(m, q);
  return (rng() & 1) ? -v : v;
}

// Integers of every size up to 2^31, and decimal fractions n / 10^k.
float integer_like(std::mt19937_64& rng) {
  const uint64_t n = rng() >> (33 + rng() % 31);
  float v = static_cast<float>(n);
  if (rng() & 1)
    v = static_cast<float>(static_cast<double>(n) / std::pow(10.0, static_cast<double>(rng() % 12)));
  return (rng() & 1) ? -v : v;
}

// Floats within 64 units of the last place of a power of ten.
float near_power_of_ten(std::mt19937_64& rng) {
  const int e = static_cast<int>(rng() % 85) - 45;
  float v = static_cast<float>(std::pow(10.0, e));
  const int ulps = static_cast<int>(rng() % 129) - 64;
  for (int i = 0; i < std::abs(ulps); ++i)
    v = std::nextafter(v, ulps < 0 ? 0.0f : std::numeric_limits<float>::infinity());
  return v;
}

struct Family {
  const char* name;
  float (*draw)(std::mt19937_64&);
};

}  // namespace

int main(int argc, char** argv) {
  const double millions = argc > 1 ? std::atof(argv[1]) : 1.0;
  const auto per_family = static_cast<uint64_t>(millions * 1e6);
  const std::vector<Form> forms = all_forms();
  const Family families[] = {{"random bit patterns", random_bits},
                             {"near decimal ties", near_tie},
                             {"short dyadic values", short_dyadic},
                             {"integers and n/10^k", integer_like},
                             {"near powers of ten", near_power_of_ten}};
  constexpr int kThreads = 6;
  uint64_t total_values = 0, total_fields = 0, total_mismatches = 0;
  for (const Family& family : families) {
    std::atomic<uint64_t> fields{0}, mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        std::mt19937_64 rng(0x5eedu + 977u * t + std::hash<std::string>{}(family.name));
        uint64_t local_fields = 0, local_bad = 0;
        for (uint64_t i = t; i < per_family; i += kThreads) {
          const float v = family.draw(rng);
          for (const Form& form : forms) {
            ++local_fields;
            const std::string fast = form.fast(v), exact = form.exact(v);
            if (fast != exact && ++local_bad <= 5)
              std::printf("MISMATCH %s %.9g (%a): \"%s\" vs \"%s\"\n", form.name, v, v, fast.c_str(),
                          exact.c_str());
          }
        }
        fields += local_fields;
        mismatches += local_bad;
      });
    }
    for (auto& th : threads) th.join();
    std::printf("%-22s %11llu values %12llu fields %llu mismatches\n", family.name,
                static_cast<unsigned long long>(per_family), static_cast<unsigned long long>(fields.load()),
                static_cast<unsigned long long>(mismatches.load()));
    total_values += per_family;
    total_fields += fields;
    total_mismatches += mismatches;
  }
  // Non-finite values and signed zeros, once each.
  for (float v :
       {0.0f, -0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()}) {
    for (const Form& form : forms) {
      ++total_fields;
      if (form.fast(v) != form.exact(v)) {
        ++total_mismatches;
        std::printf("MISMATCH %s %a\n", form.name, v);
      }
    }
  }
  std::printf("%-22s %11llu values %12llu fields %llu mismatches (%zu forms)\n", "total",
              static_cast<unsigned long long>(total_values), static_cast<unsigned long long>(total_fields),
              static_cast<unsigned long long>(total_mismatches), forms.size());
  return total_mismatches == 0 ? 0 : 1;
}
