// What an IIR design is asked to meet: the band type, the edges, the
// sampling frequency and the two attenuations.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dsp {

// The four band types, numbered as every program's filter-type menu
// numbers them (1 lowpass .. 4 bandstop).
enum class BandType : int32_t { lowpass = 1, highpass = 2, bandpass = 3, bandstop = 4 };

constexpr bool is_band(BandType type) { return type == BandType::bandpass || type == BandType::bandstop; }

// A menu answer 1 to 4 as a band type; nothing for any other answer.
constexpr std::optional<BandType> band_type_from_menu(int32_t answer) {
  if (answer < 1 || answer > 4) return std::nullopt;
  return static_cast<BandType>(answer);
}

// A value outside the four (only a cast makes one) stops whatever decides
// by the band type, rather than being taken for one of them: every switch
// over the type lists the four and ends here, so the compiler names each
// one a new band type misses.
[[noreturn]] inline void unknown_band_type(BandType type) {
  throw std::invalid_argument("unknown band type " + std::to_string(static_cast<int32_t>(type)));
}

// "lowpass", "highpass", "bandpass", "bandstop": the word of the files'
// headers and of the command lines.
constexpr std::string_view band_type_name(BandType type) {
  switch (type) {
    case BandType::lowpass: return "lowpass";
    case BandType::highpass: return "highpass";
    case BandType::bandpass: return "bandpass";
    case BandType::bandstop: return "bandstop";
  }
  return "";
}

constexpr std::optional<BandType> band_type_named(std::string_view word) {
  for (const BandType t : {BandType::lowpass, BandType::highpass, BandType::bandpass, BandType::bandstop})
    if (word == band_type_name(t)) return t;
  return std::nullopt;
}

// The unit of the edges and of FS. Only the ratio edge/FS enters a design
// or a check, so the unit names the numbers and changes nothing else.
enum class FrequencyUnit { rad_per_s, hertz };

// The edges of the four band types: wp and ws for lowpass and highpass,
// wp1 < wp2 and ws1 < ws2 for bandpass and bandstop.
struct BandEdges {
  double wp = 0.0, ws = 0.0;
  double wp1 = 0.0, wp2 = 0.0, ws1 = 0.0, ws2 = 0.0;
};

// A whole specification, in double precision: the edges and FS in `unit`,
// AS (the least stopband attenuation) and AP (the largest passband
// attenuation) in dB.
struct IirSpec {
  BandType band = BandType::lowpass;
  double ws = 0.0, wp = 0.0;                          // lowpass, highpass
  double ws1 = 0.0, ws2 = 0.0, wp1 = 0.0, wp2 = 0.0;  // bandpass, bandstop
  double fs = 0.0;
  double as = 0.0, ap = 0.0;
  FrequencyUnit unit = FrequencyUnit::rad_per_s;
  BandEdges edges() const { return {wp, ws, wp1, wp2, ws1, ws2}; }
  // The stopband and passband edges as pairs, lower first: {ws, ws} and
  // {wp, wp} for a lowpass or highpass, {ws1, ws2} and {wp1, wp2} for a
  // bandpass or bandstop.
  std::array<double, 2> stop_edges() const {
    return is_band(band) ? std::array<double, 2>{ws1, ws2} : std::array<double, 2>{ws, ws};
  }
  std::array<double, 2> pass_edges() const {
    return is_band(band) ? std::array<double, 2>{wp1, wp2} : std::array<double, 2>{wp, wp};
  }
};

}  // namespace dsp
