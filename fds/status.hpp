// The one vocabulary of the library's design entry points: every design
// ends designed and met, designed with warnings, or refused, and says why.
#pragma once

#include <string>
#include <vector>

namespace fds {

enum class Status {
  met,      // designed, and the check of the coefficients as stored meets every requirement
  warned,   // designed, but the check found a miss or the design fell short: see `warnings`
  refused,  // no design: the request cannot be designed (`message` says why)
};

struct Outcome {
  Status status = Status::refused;
  std::string message;                // a refusal's reason
  std::vector<std::string> warnings;  // what a warned design missed, one sentence each

  bool designed() const { return status != Status::refused; }
  bool met() const { return status == Status::met; }
};

// "met", "warned", "refused".
const char* status_name(Status status);

}  // namespace fds
