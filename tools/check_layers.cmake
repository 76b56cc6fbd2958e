# Checks that no folder of the suite includes a folder above it.
#   cmake -DSOURCE_DIR=<root> -P tools/check_layers.cmake
#
# The layers, from the ground up: console; response, zeros and graph on
# console; the programs on those. A folder may include itself and the
# folders named in its row, nothing else of the suite. Its tests/ keep the
# same rule. An include is read in quotes or in angle brackets (the include
# path resolves both) and through any leading ../ of a relative path; system
# headers such as <sys/types.h> name no folder of the suite and pass.
set(allowed_console "")
set(allowed_response console)
set(allowed_zeros console)
set(allowed_dsp console zeros)
set(allowed_remez console dsp)
set(allowed_graph console dsp)
set(allowed_narvok console response dsp)
set(allowed_dravon console response dsp)
set(allowed_iir console zeros dsp)
set(allowed_selvani console zeros iir dsp)
set(allowed_iirdesign console zeros iir dsp)
set(allowed_firdesign console dsp remez)
set(allowed_coefgen console response graph dsp)
set(allowed_fds console dsp response remez narvok dravon firdesign)
set(layers console response zeros dsp remez graph narvok dravon iir selvani iirdesign firdesign coefgen fds)

cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: pass -DSOURCE_DIR=<root of the suite>")
endif()

set(violations 0)
foreach(layer ${layers})
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.hpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\.?/)*[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\.?/)*([a-z_]+)/.*" "\\2" target "${line}")
      if(target STREQUAL layer OR NOT target IN_LIST layers)
        continue()
      endif()
      if(NOT target IN_LIST allowed_${layer})
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        message("${shown}: ${layer}/ may not include ${target}/ (${line})")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "check_layers: ${violations} include(s) across the layers")
endif()
message(STATUS "check_layers: every include keeps to its layer")
