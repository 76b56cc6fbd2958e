# Checks that no folder of the suite includes a folder above it.
#   cmake -DSOURCE_DIR=<root> -P tools/check_layers.cmake
#
# The layers, from the ground up: base (numbers as text, exit statuses) and
# isa (vector instruction sets); files on base; console on files; the
# command lines on the console; response and zeros on those; dsp on zeros;
# filter_file on dsp; graph and the programs on those. A
# folder may include itself and the folders named in its row, nothing else
# of the suite. Every folder of the build (a top-level folder with a
# CMakeLists.txt) must have a row, except those that may use anything
# (tests, bench, fuzz, man, tools): a new folder without one fails the
# check, so none escapes it. A folder's tests/ keep its rule. An include is
# read in quotes or in angle brackets (the include path resolves both) and
# through any leading ../ of a relative path; system headers such as
# <sys/types.h> name no folder of the suite and pass.
set(allowed_base "")
set(allowed_isa "")
set(allowed_files base)
set(allowed_console base files)
set(allowed_command_line base files console)
set(allowed_response base isa files console)
set(allowed_zeros base isa files console)
set(allowed_dsp base isa files console zeros)
set(allowed_filter_file base isa files console dsp)
set(allowed_remez base isa files console dsp)
set(allowed_graph base isa files console command_line dsp filter_file)
set(allowed_narvok base isa files console command_line response dsp filter_file)
set(allowed_dravon base isa files console command_line response dsp filter_file)
set(allowed_iir base isa files console command_line zeros dsp filter_file)
set(allowed_tormesk base isa files console command_line zeros iir dsp filter_file)
set(allowed_selvani base isa files console command_line zeros iir dsp filter_file)
set(allowed_iirdesign base isa files console command_line zeros iir dsp filter_file)
set(allowed_firdesign base isa files console command_line response dsp remez filter_file)
set(allowed_coefgen base isa files console command_line response dsp filter_file)
set(allowed_fds base isa files console command_line zeros dsp response remez narvok dravon firdesign filter_file iir selvani iirdesign)
set(unlayered tests bench fuzz man tools cmake)

cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: pass -DSOURCE_DIR=<root of the suite>")
endif()

# The layers are the folders with a row.
set(layers "")
get_cmake_property(variables VARIABLES)
foreach(variable ${variables})
  if(variable MATCHES "^allowed_(.+)$")
    list(APPEND layers ${CMAKE_MATCH_1})
  endif()
endforeach()

set(violations 0)
file(GLOB children LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(child ${children})
  if(IS_DIRECTORY ${SOURCE_DIR}/${child} AND EXISTS ${SOURCE_DIR}/${child}/CMakeLists.txt
     AND NOT child IN_LIST layers AND NOT child IN_LIST unlayered)
    message("${child}/: a folder of the build without a row in tools/check_layers.cmake (set(allowed_${child} ...))")
    math(EXPR violations "${violations} + 1")
  endif()
endforeach()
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
  message(FATAL_ERROR "check_layers: ${violations} include(s) across the layers or folders without a row")
endif()
message(STATUS "check_layers: every include keeps to its layer")
