// Shared parts of the fuzz targets (libFuzzer): a scratch folder for the
// files the dialogues write, a console driven by the fuzz input as its
// answers, and the check that no non-finite number reached a document.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "console/console.hpp"

namespace fuzz {

// Every run works in one scratch folder of its own (on /dev/shm when the
// machine has it: the dialogues write their files at every design),
// removed when the fuzzer ends normally.
inline void enter_scratch_folder() {
  // Plain storage: it must outlive the handler that removes the folder.
  static char folder[64];
  static const bool entered = [] {
    std::strcpy(folder, access("/dev/shm", W_OK) == 0 ? "/dev/shm/fds-fuzz-XXXXXX" : "/tmp/fds-fuzz-XXXXXX");
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return true;
  }();
  (void)entered;
}

// Runs a dialogue with the input as its answers, the screen thrown away;
// returns its status. The input is finite, so every dialogue ends: by its
// own end, a stop, an input error, or the end of the input.
inline int32_t run_dialogue_on(const std::function<void(console::Console&)>& dialogue, const uint8_t* data,
                               size_t size) {
  std::istringstream answers(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream screen_text;
  auto screen = console::stream_screen(screen_text);
  auto keyboard = console::stream_keyboard(answers);
  console::Console console(*screen, *keyboard);
  return console::run_dialogue(console, dialogue);
}

// A number that is not finite, written as C++ and printf write them:
// "nan", "-nan", "inf" standing alone (not inside a word).
inline bool holds_non_finite(std::string_view text) {
  for (std::string_view word : {"nan", "inf", "NaN", "Inf"}) {
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
      const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
      const bool starts = at == 0 || !letter(text[at - 1]);
      const bool ends = at + word.size() == text.size() || !letter(text[at + word.size()]);
      if (starts && ends) return true;
    }
  }
  return false;
}

// The same for a document drawn from `input`. Text that the input brings
// into the drawing (a title, a program name from a header) may spell the
// words itself; for such an input only the markup is judged (the numbers of
// attributes and path data, inside < >), not the text between the tags.
inline bool holds_non_finite(std::string_view document, std::string_view input) {
  const auto spells = [](std::string_view text) {
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
      char w[3];
      for (int k = 0; k < 3; ++k) w[k] = static_cast<char>(text[i + k] | 0x20);  // ASCII lower case
      if ((w[0] == 'n' && w[1] == 'a' && w[2] == 'n') || (w[0] == 'i' && w[1] == 'n' && w[2] == 'f'))
        return true;
    }
    return false;
  };
  if (!spells(input)) return holds_non_finite(document);
  for (std::size_t open = document.find('<'); open != std::string_view::npos;
       open = document.find('<', open)) {
    const std::size_t close = document.find('>', open);
    const std::string_view tag =
        document.substr(open, close == std::string_view::npos ? close : close - open);
    if (holds_non_finite(tag)) return true;
    if (close == std::string_view::npos) break;
    open = close;
  }
  return false;
}

}  // namespace fuzz
