// The window part of one narvok design: the parameter entries of the
// generalized Hamming, Kaiser and Dolph-Chebyshev windows, the window
// values and the report lines on the console and in the log.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "files/record_file.hpp"
#include "narvok/window_request.hpp"

namespace narvok {

// Half window: w[k-1] is the value at distance x(k) from the centre,
// x(k) = k-1 for odd N and k-0.5 for even N. 513 values: the Hann window
// computes one more than the 512 distinct values of the longest filter.
inline constexpr int32_t kHalfWindowCapacity = 513;
using HalfWindow = std::array<float, kHalfWindowCapacity>;

// What the menu, the log and the designer know of each window.
struct WindowEntry {
  WindowType type;
  std::string_view menu_line;  // its line of the window menu
  std::string_view log_name;   // its name in the log
  // The lengths refused_from .. shortest_length - 1 are out of the
  // designer's bounds. The Dolph-Chebyshev window refuses 1 and 2 alone;
  // the length menu never gives a length below 3 to any window.
  int32_t shortest_length;
  int32_t refused_from;
};

// The window list, in menu order: answer k picks kWindows[k - 1].
inline constexpr std::array<WindowEntry, 7> kWindows = {{
    {WindowType::kRectangular, "1 = Rectangular Window", "  Rectangular Window", 3, INT32_MIN},
    {WindowType::kTriangular, "2 = Triangular Window", "  Triangular Window", 3, INT32_MIN},
    {WindowType::kHamming, "3 = Hamming Window", "  Hamming Window", 3, INT32_MIN},
    {WindowType::kGeneralizedHamming, "4 = Generalized Hamming Window", "  Generalized Hamming Window", 3,
     INT32_MIN},
    {WindowType::kHann, "5 = Hann Window", "  Hann Window", 3, INT32_MIN},
    {WindowType::kKaiser, "6 = Kaiser Window", "  kaiser Window", 3,
     INT32_MIN},  // the log has always spelt it so
    {WindowType::kChebyshev, "7 = Chebyshev Window", "  Chebyshev Window", 3, 1},
}};

// The window menu's answer as a window; nothing outside the list.
std::optional<WindowType> window_from_menu(int32_t answer);

// The entry of a window of the list.
const WindowEntry& window_entry(WindowType type);

// Ripple and width entry with their log lines, then the parameters for
// the current length n. final_n is the length the window will have after
// the odd-length rule; a width whose window would leave single precision
// at that length is refused and asked again. `log` is null when logging
// is off.
ChebyshevSetup chebyshev_entry(console::Console& console, console::RecordFile* log, int32_t n,
                               int32_t final_n);

// Asks the window's own value (the generalized Hamming alpha, the Kaiser
// attenuation) into `values`, with its log lines; other windows ask none.
void ask_window_value(console::Console& console, console::RecordFile* log, WindowType window_type,
                      WindowValues& values);

// The window into w[0..nh-1], which holds 1.0 on entry (the rectangular
// window leaves it so), and its report lines. A pure function.
std::vector<std::string> compute_window(WindowType window_type, int32_t n, int32_t nh, int32_t parity,
                                        const WindowValues& values, HalfWindow& w);

// Window step of a design: w[0..nh-1] holds 1.0 on entry. Asks the window's
// own parameter (generalized Hamming, Kaiser), computes the window into w
// and writes its report lines, as notices: the next clear of a terminal
// shows them again. The rectangular window only reports.
void window_step(console::Console& console, console::RecordFile* log, WindowType window_type, int32_t n,
                 int32_t nh, int32_t parity, HalfWindow& w, const ChebyshevSetup& chebyshev);

}  // namespace narvok
