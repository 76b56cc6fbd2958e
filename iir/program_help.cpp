/*
 * Fills a usage template with a program's name, its prototype and its term for AP, and returns the
 * finished text. The named fields are replaced first; the padding marker is resolved last, because
 * its width depends on the length of the inserted name.
 */
#include "iir/program_help.hpp"

#include <cstddef>

namespace iir {

namespace {

// The text starts right after the opening parenthesis, without a line break, so an offset into the
// first line is also its column.
constexpr std::string_view kHelp =
    R"(Usage: {program}{pad}the dialogue (asks, or reads piped answers)
       {program} --type T --ws W --wp W --fs FS --as AS --ap AP [OPTION...]
       {program} --help | --version
IIR filters from a {prototype} analogue prototype and the bilinear transform,
as second-order sections.

  --type lowpass|highpass|bandpass|bandstop
  --ws W, --wp W   the stopband and passband edge (W1,W2 for the band types)
  --fs FS          the sampling frequency
  --unit hz        edges and FS in Hz (else rad/s, as the dialogue asks them)
  --as AS          stopband attenuation, 10 to 70 dB
  --ap AP          {ap}, above 0 and at most 8 dB
  --output NAME    NAME.sos for filter.sos
  --log            {program}.log, as the dialogue always keeps it
  --json           one JSON document on stdout   --strict  a warning: status 4
Example: {program} --type lowpass --ws 2000 --wp 1000 --fs 10000 --as 40 --ap 1
Piped answers are taken as written (1000, 1000. and 1.0E3 are the same).
Files: filter.sos, the sections in double precision, one row
"b0 b1 b2 a0 a1 a2" each, overall gain folded in (numpy.loadtxt, then
scipy.signal.sosfilt); {program}.log, every design of the run with 7 digits.
Exit status: 0 completed, 1 stopped or no design, 2 a bad answer or option,
3 input ended, 4 a warning under --strict, 5 a file or standard output could
not be written, 130 interrupted (Ctrl-C).  See {program}(1).
)";

void replace_all(std::string& text, std::string_view field, std::string_view value) {
  // The search resumes behind the inserted value, so a value that contains the field is not
  // expanded again. The field must not be empty: an empty one matches at every position and the
  // loop would not end.
  for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
    text.replace(at, field.size(), value);
}

}  // namespace

std::string iir_program_help(std::string_view program, std::string_view prototype, std::string_view ap_name) {
  std::string text(kHelp);
  replace_all(text, "{program}", program);
  replace_all(text, "{prototype}", prototype);
  replace_all(text, "{ap}", ap_name);
  // The notes of the usage lines begin 35 characters into the line,
  // whatever the name's length; the marker stands on the first line.
  constexpr std::string_view kPad = "{pad}";
  constexpr std::size_t kNotes = 35;
  // A seven-letter name ends at column 14, so 21 spaces follow; from 28 letters on a single space
  // separates name and note.
  const std::size_t at = text.find(kPad);
  text.replace(at, kPad.size(), std::string(at < kNotes ? kNotes - at : 1, ' '));
  return text;
}

}  // namespace iir
