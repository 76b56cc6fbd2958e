// The exact fallback of the field forms, in a build of base/format.cpp
// that shows 10 significant digits (CONSOLE_FORMAT_MAX_DIGITS=10). At the
// 7 digits of the real build no float needs the fallback (every float is
// checked by tools/format_exhaustive.cpp); at 10 these do: each lies just
// below a tie of its rounding position, closer than its double's half unit
// in the last place, so its shortest digits are the tie itself and would
// round up, where the exact expansion rounds down.
#include <gtest/gtest.h>

#include <string>

#include "base/format.hpp"

namespace console {
namespace {

TEST(FormatFallback, ValuesJustBelowATieRoundDown) {
  struct Row {
    float value;
    bool fixed;
    int w, d;
    const char* shown;
  };
  const Row rows[] = {
      {0x1.798086p-15f, false, 20, 9, "      .450017505E-04"},
      {0x1.798086p-15f, true, 20, 13, "      .0000450017505"},
      {0x1.facd38p-17f, false, 20, 10, "     .1510386573E-04"},
      {0x1.6576dcp-21f, false, 20, 10, "     .6658291340E-06"},
      {-0x1.0f3ee2p-24f, false, 20, 10, "    -.6315429601E-07"},
      {0x1.249ad8p+63f, false, 20, 9, "      .105422010E+20"},
      {0x1.cff7d2p+67f, false, 20, 10, "     .2674593700E+21"},
      {0x1.5d9b16p+74f, false, 20, 10, "     .2579635520E+23"},
  };
  for (const Row& r : rows) {
    const std::string shown = r.fixed ? fixed_field(r.value, r.w, r.d) : exp_field(r.value, r.w, r.d);
    const std::string exact =
        r.fixed ? exact::fixed_field(r.value, r.w, r.d) : exact::exp_field(r.value, r.w, r.d);
    EXPECT_EQ(shown, r.shown) << r.value;
    EXPECT_EQ(exact, r.shown) << r.value;
  }
}

}  // namespace
}  // namespace console
