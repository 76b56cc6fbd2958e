# Checks that the ground layers name no program: base/, isa/, files/,
# console/ and command_line/ (their tests excepted) serve every program
# alike, and a program's name there means something of that program has
# sunk into it.
#   cmake -DSOURCE_DIR=<root> "-DPROGRAMS=narvok;dravon;..." -P tools/check_ground_names.cmake
cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR OR NOT PROGRAMS)
  message(FATAL_ERROR "check_ground_names: pass -DSOURCE_DIR=<root> and -DPROGRAMS=<the programs>")
endif()

set(ground base isa files console command_line)
set(found 0)
set(files "")
foreach(folder ${ground})
  file(GLOB_RECURSE folder_files ${SOURCE_DIR}/${folder}/*)
  list(APPEND files ${folder_files})
endforeach()
foreach(file ${files})
  file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
  if(shown MATCHES "^[a-z_]+/tests/")
    continue()
  endif()
  foreach(program ${PROGRAMS})
    file(STRINGS ${file} lines REGEX "(^|[^A-Za-z0-9_])${program}([^A-Za-z0-9_]|$)")
    foreach(line ${lines})
      message("${shown}: names ${program}: ${line}")
      math(EXPR found "${found} + 1")
    endforeach()
  endforeach()
endforeach()

if(found GREATER 0)
  message(FATAL_ERROR "check_ground_names: the ground layers name a program ${found} time(s)")
endif()
message(STATUS "check_ground_names: the ground layers name no program")
