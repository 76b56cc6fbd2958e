#include "base/printable.hpp"

namespace console {
namespace {

// The length of the valid UTF-8 sequence at the start of `s` that is no
// control character (C1 controls, U+0080 to U+009F, act on some terminals
// as their escape sequences do), or 0.
std::size_t shown_sequence(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead >= 0x20 && lead < 0x7f) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    if (lead == 0xc2) low = 0xa0;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;  // no UTF-16 surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  }
  return length;
}

}  // namespace

std::string printable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    const std::size_t shown = shown_sequence(s);
    if (shown > 0) {
      out += s.substr(0, shown);
      s.remove_prefix(shown);
      continue;
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(s[0]);
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
    s.remove_prefix(1);
  }
  return out;
}

}  // namespace console
