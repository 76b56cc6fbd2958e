/*
 * Gives each Status its lowercase word; a value outside the enumeration reads "refused".
 */
#include "fds/status.hpp"

namespace fds {

const char* status_name(Status status) {
  switch (status) {
    case Status::met: return "met";
    case Status::warned: return "warned";
    case Status::refused: return "refused";
  }
  return "refused";
}

}  // namespace fds
