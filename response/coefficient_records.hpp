// filter.dat's records as text, and the values they hold: what a design
// measures as written, with no console needed.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace response {

// The records of filter.dat for h, each formatted once, and the values
// they hold (each record's number read back exactly): what a design
// measures as written.
struct CoefficientRecords {
  std::string text;            // the records, each ended by '\n' (the file ends them by CR LF)
  std::vector<double> values;  // h(0..N-1) as the records hold it
};
CoefficientRecords coefficient_records(std::span<const float> h);

}  // namespace response
