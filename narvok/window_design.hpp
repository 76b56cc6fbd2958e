// narvok's design as a pure function: a request (filter, window, length,
// cutoffs, the window's values) in, the coefficients, filter.dat's records,
// the window's report lines and what the coefficients as written achieve
// out, with the warnings as data. The dialogue asks the request and calls
// it; a command line or a library calls it directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filter_file/coefficient_records.hpp"
#include "narvok/achieved_response.hpp"
#include "narvok/window_request.hpp"

namespace narvok {

// How the achieved response is measured: with a transition width above 0,
// over the bands DF/2 from each cutoff (see achieved_response).
struct MeasureBands {
  double transition = 0.0;
};

struct WindowDesign {
  // Empty when designed; else why the request cannot be designed (nothing
  // else is then set).
  std::string refusal;
  int32_t length = 0;                       // after the odd-length rule
  std::vector<float> coefficients;          // h(0..N-1), as stored
  filter_file::CoefficientRecords records;  // filter.dat's records and the values they hold
  std::vector<std::string> report;          // the window's report lines
  AchievedResponse achieved;                // measured from records.values
  std::vector<std::string> warnings;        // the design does not separate its bands
};

WindowDesign design_window(const WindowRequest& request, const MeasureBands& measure = {});

// Why the dialogue would not take a request (its ranges for the length,
// the cutoffs and the window's values, and a Chebyshev width that leaves
// single precision); nothing when it would.
std::string request_refusal(const WindowRequest& request);

}  // namespace narvok
