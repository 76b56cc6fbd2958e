#include "remez/equiripple.hpp"

namespace remez {

Result design(const Request& request) {
  Result result;
  (void)request;
  result.failure = "the equiripple design is not built yet";
  return result;
}

}  // namespace remez
