// The answer readers of the console: each line of the input through every
// field reader at a width and a count of implied decimals picked by its
// first byte, and the whole input through the console's reads.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/read_field.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const int w = line.empty() ? 1 : 1 + static_cast<unsigned char>(line[0]) % 20;
    const int d = line.empty() ? 0 : static_cast<unsigned char>(line[0]) / 20 % 10;
    console::read_int_field(line, w);
    const console::RealRead real = console::read_fixed_field(line, w, d);
    if (real.fault == console::FieldFault::None && !std::isfinite(real.value)) __builtin_trap();
    console::read_free_int(line);
    console::read_free_real(line);
  }
  // The console's reads, in turn, until the input ends.
  fuzz::run_dialogue_on(
      [](console::Console& c) {
        for (int i = 0;; ++i) {
          switch (i % 6) {
            case 0: c.read_menu(); break;
            case 1: c.read_count(); break;
            case 2: c.read_real(14, 7); break;
            case 3: c.read_real(15, 9); break;
            case 4: c.read_free_int(0); break;
            default:
              if (!std::isfinite(c.read_free_real(0.0f))) __builtin_trap();
              break;
          }
        }
      },
      data, size);
  return 0;
}
