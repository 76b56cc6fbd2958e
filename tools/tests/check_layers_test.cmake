# Runs the layer check on tools/tests/layer_fixture, which holds one upward
# or sideways include from every layer (in quotes, in angle brackets and by a
# relative path), one file of includes that keep to the layers, a folder of
# the build without a row (newfolder/) and one that needs none (bench/).
#   cmake -DSOURCE_DIR=<root> -P tools/tests/check_layers_test.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR}/tools/tests/layer_fixture
          -P ${SOURCE_DIR}/tools/check_layers.cmake
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

if(status EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with upward includes:\n${output}")
endif()

set(expected
  "console/reaches_up.hpp: console/ may not include narvok/"
  "base/reaches_up.hpp: base/ may not include console/"
  "files/reaches_up.hpp: files/ may not include command_line/"
  "isa/reaches_across.hpp: isa/ may not include base/"
  "response/reaches_across.hpp: response/ may not include zeros/"
  "zeros/reaches_up.hpp: zeros/ may not include iir/"
  "graph/reaches_across.hpp: graph/ may not include response/"
  "graph/tests/relative_test.cpp: graph/ may not include dravon/"
  "narvok/reaches_across.hpp: narvok/ may not include dravon/"
  "dravon/reaches_across.hpp: dravon/ may not include iir/"
  "iir/reaches_up.hpp: iir/ may not include selvani/"
  "selvani/reaches_across.hpp: selvani/ may not include response/"
  "dsp/reaches_up.hpp: dsp/ may not include iir/"
  "filter_file/reaches_up.hpp: filter_file/ may not include graph/"
  "coefgen/reaches_across.hpp: coefgen/ may not include graph/"
  "iirdesign/reaches_across.hpp: iirdesign/ may not include selvani/"
  "remez/reaches_across.hpp: remez/ may not include dravon/"
  "newfolder/: a folder of the build without a row")
set(missed "")
foreach(line ${expected})
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    string(APPEND missed "  ${line}\n")
  endif()
endforeach()
if(missed)
  message(FATAL_ERROR "the layer check missed:\n${missed}its output:\n${output}")
endif()

# Nothing else: the allowed includes (selvani/tests/allowed_test.cpp) pass.
list(LENGTH expected count)
string(FIND "${output}" "check_layers: ${count} include(s) across the layers or folders without a row" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the layer check reported other includes than the ${count} expected:\n${output}")
endif()
message(STATUS "the layer check finds every upward include of the fixture")
