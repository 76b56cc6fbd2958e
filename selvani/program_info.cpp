// The name, usage text and version of selvani.
#include "selvani/program_info.hpp"

#include <string>

#include "iir/program_help.hpp"

namespace selvani {

console::ProgramInfo program_info() {
  static const std::string help = iir::iir_program_help("selvani", "Butterworth", "passband ripple");
  return {"selvani", help, console::suite_version()};
}

}  // namespace selvani
