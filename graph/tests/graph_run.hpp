// The built GRAPH as the program tests start it.
#pragma once

#include <string>

#include "console/tests/test_support.hpp"

namespace graph::testing {

inline const std::string kGraph = console::testing::program_path("GRAPH");

// GRAPH with one argument in the current folder, its standard output in
// "out" and its standard error in "err"; its exit status.
inline int run_graph(const std::string& argument) {
  return console::testing::run_process("/bin/sh", {"-c", "'" + kGraph + "' '" + argument + "' > out 2> err"},
                                       "")
      .exit_status;
}

}  // namespace graph::testing
