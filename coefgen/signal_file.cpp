/*
 * Turns the bytes of a text or RIFF/WAVE file into samples in [-1, 1), and output words or reals
 * into the bytes of a mono WAV file. read_signal gathers the whole input in memory for
 * parse_signal, which picks a parser by the first four bytes. Both parsers stop at the first thing
 * they do not accept and return through refused, so a failed read carries a message and no
 * samples. The two writers share one 44-byte header and differ in how they lay the samples after
 * it.
 */
#include "coefgen/signal_file.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace coefgen {
namespace {

// The caller must have checked that at + bytes lies within b, and bytes is at most 4. It goes from
// the highest byte down, so 34 12 gives 0x1234; the unsigned cast keeps a byte above 0x7F from
// being sign-extended over the others.
uint32_t little_endian(const std::string& b, std::size_t at, std::size_t bytes) {
  uint32_t v = 0;
  for (std::size_t i = bytes; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

SignalRead refused(const std::string& name, const std::string& why) {
  return {false, name + ": " + why, {}, 0};
}

// NaN and the infinities fail too: from_chars reads them from text and a float word can hold them.
bool in_range(double v) { return std::isfinite(v) && v >= -1.0 && v < 1.0; }

SignalRead parse_text(const std::string& bytes, const std::string& name) {
  SignalRead r{true, "", {}, 0};
  std::size_t line_number = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + at, end - at);
    // A last line without a newline puts at beyond the size and one with a newline puts it on the
    // size: either way the loop ends without counting an extra empty line.
    at = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t last = line.find_last_not_of(" \t");
    const auto where = [&] { return "line " + std::to_string(line_number) + ": "; };
    if (first == std::string_view::npos) return refused(name, where() + "an empty line (one sample a line)");
    double v = 0.0;
    const char* begin = line.data() + first;
    const char* stop = line.data() + last + 1;
    const auto [ptr, error] = std::from_chars(begin, stop, v);
    // The number must fill the trimmed line: "0.5 0.25" stops early and is refused, as are "+0.5",
    // whose sign from_chars does not take, and 1e999, which is out of double's range.
    if (error != std::errc{} || ptr != stop) {
      return refused(name,
                     where() + "\"" + std::string(begin, stop) + "\" is not a number (one sample a line)");
    }
    if (!in_range(v)) return refused(name, where() + std::string(begin, stop) + " lies outside [-1, 1)");
    r.samples.push_back(v);
  }
  if (r.samples.empty()) return refused(name, "holds no sample");
  return r;
}

SignalRead parse_wav(const std::string& b, const std::string& name) {
  if (b.size() < 12 || b.compare(8, 4, "WAVE") != 0) return refused(name, "a RIFF file that is not WAVE");
  // The RIFF size leaves out the first 8 bytes. The length check above keeps the subtraction from
  // wrapping.
  if (little_endian(b, 4, 4) != b.size() - 8) {
    return refused(name, "the RIFF size (" + std::to_string(little_endian(b, 4, 4)) +
                             ") is not the file's (" + std::to_string(b.size() - 8) +
                             "): a cut or padded file");
  }
  bool have_format = false;
  uint32_t format = 0, channels = 0, rate = 0, bits = 0;
  for (std::size_t at = 12; at < b.size();) {
    if (b.size() - at < 8) return refused(name, "a chunk header cut short at byte " + std::to_string(at));
    const std::string id = b.substr(at, 4);
    const std::size_t size = little_endian(b, at + 4, 4);
    const std::size_t body = at + 8;
    // The header check leaves body at most b.size(), so the difference cannot wrap; past this line
    // the chunk's own bytes can be read by offset.
    if (size > b.size() - body)
      return refused(name, "the \"" + id + "\" chunk runs past the end of the file");
    if (id == "fmt ") {
      if (size < 16) return refused(name, "a format chunk of " + std::to_string(size) + " bytes");
      format = little_endian(b, body, 2);
      channels = little_endian(b, body + 2, 2);
      rate = little_endian(b, body + 4, 4);
      const uint32_t byte_rate = little_endian(b, body + 8, 4), align = little_endian(b, body + 12, 2);
      bits = little_endian(b, body + 14, 2);
      if (format == 0xFFFE) {  // WAVE_FORMAT_EXTENSIBLE: the sub-format's first two bytes
        if (size < 40)
          return refused(name, "an extensible format chunk of " + std::to_string(size) + " bytes");
        if (little_endian(b, body + 18, 2) != bits)
          return refused(name, "valid bits other than the sample's");
        format = little_endian(b, body + 24, 2);
      }
      if (format != 1 && format != 3) return refused(name, "neither PCM nor IEEE float samples");
      if (channels != 1)
        return refused(name, std::to_string(channels) + " channels; the signal must be mono");
      if (format == 1 && bits != 16 && bits != 24 && bits != 32)
        return refused(name, std::to_string(bits) + "-bit PCM (16, 24 or 32 bits are read)");
      if (format == 3 && bits != 32)
        return refused(name, std::to_string(bits) + "-bit float (32 bits are read)");
      if (rate == 0 || align != bits / 8 || byte_rate != rate * align)
        return refused(name, "a format chunk whose rates and block size disagree");
      have_format = true;
    } else if (id == "data") {
      if (!have_format) return refused(name, "a data chunk before the format chunk");
      const std::size_t width = bits / 8;
      // The format chunk has been accepted by now, so width is 2, 3 or 4 and the remainder never
      // divides by zero.
      if (size % width != 0) return refused(name, "a data chunk that is not a whole number of samples");
      if (size == 0) return refused(name, "holds no sample");
      SignalRead r{true, "", {}, static_cast<int32_t>(rate)};
      r.samples.reserve(size / width);
      // A PCM word's value, exact: the word times a power of two.
      const double scale = std::ldexp(1.0, -static_cast<int>(bits - 1));
      for (std::size_t i = body; i < body + size; i += width) {
        const uint32_t u = little_endian(b, i, width);
        double v = 0.0;
        if (format == 3) {
          float f = 0.0f;
          std::memcpy(&f, &u, sizeof f);
          v = f;
          if (!in_range(v)) {
            return refused(
                name, "sample " + std::to_string((i - body) / width + 1) + " is not a number in [-1, 1)");
          }
        } else {
          // Sign-extended from the sample's width.
          const int64_t s = static_cast<int64_t>(u) - ((u >> (bits - 1)) & 1u ? (int64_t{1} << bits) : 0);
          // For 24 bits, the bytes 00 00 C0 give u = 12582912, s = 12582912 - 16777216 = -4194304
          // and v = -4194304 / 2^23 = -0.5. Such words cannot leave [-1, 1), so only floats need
          // the range check.
          v = static_cast<double>(s) * scale;
        }
        r.samples.push_back(v);
      }
      return r;
    }
    // Chunks start at even offsets, and the pad byte after an odd body is not counted in its size.
    // Chunks of other kinds are skipped by this step alone.
    at = body + size + (size & 1u);
  }
  return refused(name, have_format ? "no data chunk" : "no format chunk");
}

void put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFFu);
}

// The header of a mono WAV file of `size` bytes of samples.
std::string wav_header(uint32_t format, uint32_t bits, int32_t rate, uint32_t size) {
  const uint32_t align = bits / 8;
  std::string s = "RIFF";
  // The RIFF size is the 44 header bytes less 8, plus the samples and their pad byte; the data
  // size leaves the pad out. Three bytes of samples give 40 and 3, which is what parse_wav checks.
  put(s, 36 + size + (size & 1u), 4);
  s += "WAVEfmt ";
  put(s, 16, 4);
  put(s, format, 2);
  put(s, 1, 2);
  put(s, static_cast<uint32_t>(rate), 4);
  put(s, static_cast<uint32_t>(rate) * align, 4);
  put(s, align, 2);
  put(s, bits, 2);
  s += "data";
  put(s, size, 4);
  return s;
}

std::string wav(uint32_t format, uint32_t bits, int32_t rate, const std::string& data) {
  std::string s = wav_header(format, bits, rate, static_cast<uint32_t>(data.size()));
  s += data;
  if (data.size() & 1u) s += '\0';
  return s;
}

}  // namespace

SignalRead parse_signal(const std::string& bytes, const std::string& name) {
  if (bytes.compare(0, 4, "RIFF") == 0) return parse_wav(bytes, name);
  return parse_text(bytes, name);
}

SignalRead read_signal(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return refused(name, "cannot be read");
  // Read in large pieces (a pipe as well as a file).
  std::string bytes;
  std::vector<char> piece(std::size_t{1} << 16);
  // The last, short piece makes read fail with gcount above 0, so the second condition keeps its
  // bytes; the following read gets none and ends the loop.
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
    bytes.append(piece.data(), static_cast<std::size_t>(in.gcount()));
  // Reaching the end sets the fail bit as well, so only the bad bit tells a real read error.
  if (in.bad()) return refused(name, "cannot be read");
  return parse_signal(bytes, name);
}

std::string wav_pcm(const std::vector<int64_t>& words, int32_t bits, int32_t sample_rate) {
  const uint32_t width = bits <= 16 ? 16 : bits <= 24 ? 24 : 32;
  // The samples written in place after the header, little-endian, and the
  // pad byte of an odd size.
  const std::size_t bytes = width / 8, size = words.size() * bytes;
  std::string s = wav_header(1, width, sample_rate, static_cast<uint32_t>(size));
  const std::size_t header = s.size();
  s.resize(header + size + (size & 1u), '\0');
  // Taken after the resize, which may move the buffer.
  char* at = s.data() + header;
  for (const int64_t w : words) {
    // Shifting as unsigned keeps negative words well defined. A 12-bit -1 goes into 16 bits as
    // 0xFFF0, that is -16 / 32768 = -1 / 2048, the value it had in 12 bits.
    const uint32_t v = static_cast<uint32_t>(static_cast<uint64_t>(w) << (width - bits));
    for (std::size_t i = 0; i < bytes; ++i) *at++ = static_cast<char>((v >> (8 * i)) & 0xFFu);
  }
  return s;
}

std::string wav_float(const std::vector<double>& values, int32_t sample_rate) {
  std::string data;
  for (const double v : values) {
    const float f = static_cast<float>(v);
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    put(data, u, 4);
  }
  return wav(3, 32, sample_rate, data);
}

}  // namespace coefgen
