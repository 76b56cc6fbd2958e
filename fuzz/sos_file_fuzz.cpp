/*
 * Fuzzes the section-cascade reader and its views; the first byte sets options.
 */
#include "fuzz/filter_file_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::fuzz_filter_file(data, size, graph::FilterFileKind::Sections, "filter.sos");
}
