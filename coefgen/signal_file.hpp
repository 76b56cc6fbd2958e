// Signals for --simulate: a text file of one sample a line in [-1, 1), or
// a mono WAV file (PCM of 16, 24 or 32 bits, or 32-bit IEEE float), read
// strictly: anything else is refused with the reason; and the WAV files
// coefgen writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace coefgen {

struct SignalRead {
  bool ok = false;
  std::string error;  // "NAME: ..." when !ok
  std::vector<double> samples;
  int32_t sample_rate = 0;  // a WAV file's, 0 for text
};

// The file's bytes as a signal; `name` is for the messages.
SignalRead parse_signal(const std::string& bytes, const std::string& name);
SignalRead read_signal(const std::string& name);

// Mono WAV files: B-bit words as PCM of 16, 24 or 32 bits (the words in
// the high bits), or reals as 32-bit float.
std::string wav_pcm(const std::vector<int64_t>& words, int32_t bits, int32_t sample_rate);
std::string wav_float(const std::vector<double>& values, int32_t sample_rate);

}  // namespace coefgen
