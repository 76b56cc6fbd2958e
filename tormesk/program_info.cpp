// The name, usage text and version of tormesk.
#include "tormesk/program_info.hpp"

#include <string>

#include "iir/program_help.hpp"

namespace tormesk {

console::ProgramInfo program_info() {
  static const std::string help = iir::iir_program_help("tormesk", "Chebyshev", "passband attenuation");
  return {"tormesk", help, console::suite_version()};
}

}  // namespace tormesk
