// The usage text of the --help of the IIR programs (tormesk, selvani),
// which differ only in their name and prototype: what they do, how they
// take their answers, the files they write and their exit statuses, on
// one 80-column screen; the manual pages hold the detail.
#pragma once

#include <string>
#include <string_view>

namespace iir {

// `ap_name` is what the program calls AP ("passband attenuation").
std::string iir_program_help(std::string_view program, std::string_view prototype, std::string_view ap_name);

}  // namespace iir
