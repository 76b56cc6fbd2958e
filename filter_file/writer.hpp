// The writing of every filter file (filter.dat, filter.sos and the names
// given for them): the whole text at once, as files/whole_file.hpp
// writes it. A regular file, or a name not taken, is replaced whole or not
// at all, by a temporary file beside it; a FIFO or a character device
// (/dev/null, a terminal, a pipe, or a link to one) is written into in
// place, never renamed over; a folder, a socket or a block device is
// refused.
#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "filter_file/coefficient_records.hpp"

namespace filter_file {

// Writes `text` as the file `name`; false with the reason in `error` when
// it cannot, the old file then untouched.
bool write_filter_file(const std::string& name, std::string_view text, std::string& error);

// Writes filter.dat's records as the file `name`. A file that cannot be
// written is told on the console with its name and the reason (the run
// then ends with status 5); the design goes on.
void write_coefficient_file(console::Console& console, const CoefficientRecords& records,
                            const std::string& name);

}  // namespace filter_file
