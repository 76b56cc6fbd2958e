// GRAPH's names for the filter files and their lines (filter_file/): the
// viewer reads the files through that module, as coefgen does.
#pragma once

#include "filter_file/reader.hpp"
#include "filter_file/text_lines.hpp"

namespace graph {

using filter_file::BandType;
using filter_file::FileBytes;
using filter_file::Filter;
using filter_file::filter_file_kind;
using filter_file::filter_order;
using filter_file::FilterFileKind;
using filter_file::FilterRead;
using filter_file::FilterRequirements;
using filter_file::header_value;
using filter_file::kFilterFileLimits;
using filter_file::kMaxCoefficients;
using filter_file::kMaxSections;
using filter_file::LineLimits;
using filter_file::LineReader;
using filter_file::parse_filter;
using filter_file::parse_number;
using filter_file::printable;
using filter_file::quoted;
using filter_file::read_filter_file;
using filter_file::read_regular_file;
using filter_file::sample_period;
using filter_file::Section;
using filter_file::trim;

}  // namespace graph
