# The functions every folder's CMakeLists.txt uses: a library with its
# alias and its own include folder, a program, a test, and the folders a
# folder builds on. Included once by the top-level CMakeLists.txt.

# fds_folder_needs(folders...): this folder builds on those; a build whose
# FDS_DIRS lacks one stops at configure time, naming what is missing.
function(fds_folder_needs)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(needed ${ARGN})
    if(NOT needed IN_LIST fds_dirs)
      message(FATAL_ERROR "FDS_DIRS: ${folder} builds on ${needed}, which the list (${fds_dirs}) lacks; "
                          "add ${needed} or leave ${folder} out")
    endif()
  endforeach()
endfunction()

# fds_add_library(name ALIAS fds::x [INTERNAL] SOURCES files... LIBS libraries...)
# builds a static library of the current folder. Its users reach its
# headers as "folder/file.hpp" through an include folder that holds this
# folder alone (a link in the build tree), so a library sees the headers of
# the libraries it links and no others: the include path shows the layers.
# The library is installed with its folder's headers (include/fds/folder/)
# and exported as fds::x for find_package(fds), unless it is INTERNAL: so
# marked, or linking an internal library or one from outside the suite
# (the option parser on CLI11, the test helpers on GoogleTest), which a
# user of the library should not need.
function(fds_add_library name)
  cmake_parse_arguments(L "INTERNAL" "ALIAS" "SOURCES;LIBS" ${ARGN})
  if(NOT L_ALIAS)
    message(FATAL_ERROR "fds_add_library(${name}): give its ALIAS fds::...")
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  add_library(${L_ALIAS} ALIAS ${name})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(include_dir ${CMAKE_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${include_dir}/${folder})
    file(MAKE_DIRECTORY ${include_dir})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_dir}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${include_dir}>
                                            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/fds>)
  if(L_LIBS)
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  endif()
  get_property(internal_libraries GLOBAL PROPERTY FDS_INTERNAL_LIBRARIES)
  foreach(lib ${L_LIBS})
    if(lib IN_LIST internal_libraries OR NOT lib MATCHES "^fds::")
      set(L_INTERNAL TRUE)
    endif()
  endforeach()
  if(L_INTERNAL)
    set_property(GLOBAL APPEND PROPERTY FDS_INTERNAL_LIBRARIES ${L_ALIAS})
  else()
    string(REPLACE "fds::" "" export_name ${L_ALIAS})
    set_target_properties(${name} PROPERTIES EXPORT_NAME ${export_name})
    install(TARGETS ${name} EXPORT fdsTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
    get_property(installed GLOBAL PROPERTY FDS_INSTALLED_FOLDERS)
    if(NOT folder IN_LIST installed)
      install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fds/${folder}
              FILES_MATCHING PATTERN "*.hpp" PATTERN "tests" EXCLUDE)
      set_property(GLOBAL APPEND PROPERTY FDS_INSTALLED_FOLDERS ${folder})
    endif()
    set_property(GLOBAL APPEND PROPERTY FDS_LIBRARIES ${L_ALIAS})
  endif()
endfunction()

# fds_export_package(): after every folder, the library for others:
# fds::fds links every installed library, and find_package(fds) finds the
# exported targets under the install prefix (lib/cmake/fds).
function(fds_export_package)
  get_property(libraries GLOBAL PROPERTY FDS_LIBRARIES)
  add_library(fds_all INTERFACE)
  add_library(fds::fds ALIAS fds_all)
  target_link_libraries(fds_all INTERFACE ${libraries})
  set_target_properties(fds_all PROPERTIES EXPORT_NAME fds)
  install(TARGETS fds_all EXPORT fdsTargets)
  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/fds)
  install(EXPORT fdsTargets NAMESPACE fds:: DESTINATION ${package_dir})
  include(CMakePackageConfigHelpers)
  file(WRITE ${CMAKE_BINARY_DIR}/fdsConfig.cmake
       "include(\${CMAKE_CURRENT_LIST_DIR}/fdsTargets.cmake)\n")
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/fdsConfigVersion.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/fdsConfig.cmake ${CMAKE_BINARY_DIR}/fdsConfigVersion.cmake
          DESTINATION ${package_dir})
endfunction()

# The programs are linked as static position-independent executables: the
# dynamic loader's work of finding, mapping and relocating libstdc++, libm
# and libc is most of a short run. A static-pie program still finds its
# unwind tables through its program headers, so the first thrown exception
# (every program ends with one) costs no more than before; a plain -static
# link registers the tables instead and sorts them all at that first throw.
# Where the toolchain cannot link static-pie, libstdc++ and libgcc alone
# are linked statically. The sanitizers need the shared runtime.
set(fds_program_link_options "")
if(NOT FDS_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  include(CheckLinkerFlag)
  check_linker_flag(CXX -static-pie FDS_LINKS_STATIC_PIE)
  if(FDS_LINKS_STATIC_PIE)
    # Each function and datum in a section of its own, and the sections no
    # program reaches left out of it: a third less text for the pages a
    # run touches first (iirdesign's elliptic bandstop of order 20: 113
    # page faults instead of 130). The code itself is the same.
    add_compile_options(-ffunction-sections -fdata-sections)
    set(fds_program_link_options -static-pie -Wl,--gc-sections)
  else()
    set(fds_program_link_options -static-libstdc++ -static-libgcc)
  endif()
endif()

# Vector variants (isa/vector_features.hpp): where the compiler builds a
# file for each x86-64 instruction set, every core with variants gets
# them, and FDS_ISA_VARIANTS tells the sources so.
set(FDS_ISA_VARIANTS OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(FDS_ISA_VARIANTS ON)
  add_compile_definitions(FDS_ISA_VARIANTS)
endif()

# fds_add_isa_variants(target STEM) adds STEM_sse2.cpp, STEM_avx2.cpp and
# STEM_avx512.cpp of the current folder to the target, each built for its
# instruction set, with no fused multiply-adds (they would change the sums:
# every variant rounds as the scalar reference does). Their vectors never
# cross a public interface, so the note on the calling convention of wide
# vectors does not apply (-Wno-psabi).
function(fds_add_isa_variants target stem)
  if(NOT FDS_ISA_VARIANTS)
    return()
  endif()
  set(flags_sse2 "")
  set(flags_avx2 -mavx2)
  set(flags_avx512 -mavx512f)
  foreach(isa sse2 avx2 avx512)
    set(file ${CMAKE_CURRENT_SOURCE_DIR}/${stem}_${isa}.cpp)
    target_sources(${target} PRIVATE ${file})
    set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS "${flags_${isa}};-ffp-contract=off;-Wno-psabi")
  endforeach()
endfunction()

# fds_add_program(NAME SOURCES files... LIBS libraries... [STARTS programs...])
# is the one entry of a program of the suite: it is built into build/bin
# and linked as above, installed into bin/, given its manual page
# (man/NAME.1.in) and accepted by ./run. STARTS names the programs it
# starts while it runs (the plot viewer), built whenever it is.
function(fds_add_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS;STARTS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  if(fds_program_link_options)
    target_link_options(${name} PRIVATE ${fds_program_link_options})
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY FDS_PROGRAMS ${name})
  set_property(GLOBAL PROPERTY FDS_STARTS_${name} ${P_STARTS})
endfunction()

# After every folder: FDS_PROGRAMS lists the programs of this build, each
# program and test depends on the programs it starts, and
# build/programs.txt lists the programs for ./run.
macro(fds_finish_programs)
  get_property(FDS_PROGRAMS GLOBAL PROPERTY FDS_PROGRAMS)
  foreach(fds_program ${FDS_PROGRAMS})
    get_property(fds_started GLOBAL PROPERTY FDS_STARTS_${fds_program})
    foreach(fds_other ${fds_started})
      if(TARGET ${fds_other})
        add_dependencies(${fds_program} ${fds_other})
      endif()
    endforeach()
  endforeach()
  get_property(fds_program_tests GLOBAL PROPERTY FDS_PROGRAM_TESTS)
  foreach(fds_test ${fds_program_tests})
    get_property(fds_started GLOBAL PROPERTY FDS_STARTS_${fds_test})
    foreach(fds_other ${fds_started})
      if(NOT TARGET ${fds_other})
        message(FATAL_ERROR "The test ${fds_test} runs ${fds_other}, which this build lacks: add its folder "
                            "to FDS_DIRS (${fds_dirs}) or configure with -DFDS_TESTS=OFF")
      endif()
      add_dependencies(${fds_test} ${fds_other})
    endforeach()
  endforeach()
  list(JOIN FDS_PROGRAMS "\n" fds_program_lines)
  file(WRITE ${CMAKE_BINARY_DIR}/programs.txt "${fds_program_lines}\n")
endmacro()

# fds_add_test(name sources... LABEL kind LIBS libs... [RUNS programs...])
# builds one GoogleTest executable and registers each of its cases with
# CTest, labelled by its kind (`ctest -L numeric`); nothing without
# FDS_TESTS. The kinds: numeric (pure functions: the cores, number forms,
# parsers), dialogue (a dialogue in the test's own process, on a scripted
# console), process (starts built programs, or a configure run), golden
# (the classic programs' files byte for byte). RUNS names the built programs the test starts: they are
# built before it, and a build without one of them stops at configure time.
# The tests see the whole tree (a test may use a neighbour's test helpers);
# tools/check_layers.cmake keeps their includes to the layers.
set(FDS_TEST_KINDS numeric dialogue process golden)
function(fds_add_test name)
  if(NOT FDS_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "LABEL" "LIBS;RUNS" ${ARGN})
  if(NOT T_LABEL IN_LIST FDS_TEST_KINDS)
    message(FATAL_ERROR "fds_add_test(${name}): give its LABEL, one of ${FDS_TEST_KINDS}")
  endif()
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE FDS_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${T_LABEL})
  if(T_RUNS)
    set_property(GLOBAL APPEND PROPERTY FDS_PROGRAM_TESTS ${name})
    set_property(GLOBAL PROPERTY FDS_STARTS_${name} ${T_RUNS})
  endif()
endfunction()
