// The name, usage text and version of tormesk.
#include "iir/tormesk_info.hpp"

#include <string>

#include "iir/program_help.hpp"

namespace iir {

console::ProgramInfo tormesk_info() {
  static const std::string help = iir_program_help("tormesk", "Chebyshev", "passband attenuation");
  return {"tormesk", help, console::suite_version()};
}

}  // namespace iir
