// Turning a typed answer line into a value.
//
// Fixed-width fields (the FIR programs): only the first w characters of
// the line count, blanks and tabs are ignored wherever they stand, a comma
// ends the field early and an empty field reads as zero. A real typed
// without a decimal point has its last d digits taken as decimals.
//
// Free form (the IIR programs): the first value on the line, taken as
// written; see read_free below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// Why a field could not be read.
enum class FieldFault {
  None,
  NotANumber,  // a character that cannot be part of the field
  OutOfRange,  // a number beyond the range of its kind
};

struct IntRead {
  int32_t value = 0;
  FieldFault fault = FieldFault::None;
};
struct RealRead {
  float value = 0.0f;
  double typed = 0.0;  // the same decimal rounded once to double
  FieldFault fault = FieldFault::None;
};

// Integer field of width w: optional sign, decimal digits.
IntRead read_int_field(std::string_view line, int w);

// Fixed field of width w with d implied decimals: optional sign, digits
// with at most one point, optional exponent (E or D in either case, or a
// sign that follows digits) with optional sign and digits.
RealRead read_fixed_field(std::string_view line, int w, int d);

// The notice for a field typed without a point or exponent whose implied
// decimals make its value differ from what was typed:
// "   Read as V: a number typed without a point has D implied decimals
// (type N. for N)", as a record with its control blank; nothing otherwise.
std::optional<std::string> implied_decimals_notice(std::string_view line, int w, int d, float value);

// Free-form reading of one value from a line.
enum class FreeStatus {
  Blank,  // nothing but blanks: the caller reads the next line
  Null,   // a comma or slash (or "r*") before any value: no value, keep the old one
  Value,  // a value was read
  Fault,  // the first item is not a number of the wanted kind
};
struct FreeRead {
  FreeStatus status = FreeStatus::Blank;
  double value = 0.0;  // exact integer for read_free_int, single-precision value for read_free_real
  double typed = 0.0;  // read_free_real: the item as typed, rounded once to double
  FieldFault fault = FieldFault::None;
  std::string item;  // the item as typed (for error messages)
};
// Integer item: optional sign and digits ("1.5" is a fault).
FreeRead read_free_int(std::string_view line);
// Real item: integer, decimal or exponent form, taken as written.
FreeRead read_free_real(std::string_view line);

}  // namespace console
