# One static library per source folder, and one test program per folder built
# from the folder's *_test.cpp files.

add_library(kavlen_options INTERFACE)
target_compile_features(kavlen_options INTERFACE cxx_std_20)
target_compile_options(kavlen_options INTERFACE -Wall -Wextra)
target_compile_definitions(kavlen_options INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
target_include_directories(kavlen_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(KAVLEN_FUZZ)
  # Coverage for libFuzzer in every library; the targets link the fuzzer.
  target_compile_options(kavlen_options INTERFACE -fsanitize=fuzzer-no-link)
  target_link_options(kavlen_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(KAVLEN_SANITIZE)
  target_compile_definitions(kavlen_options INTERFACE _GLIBCXX_ASSERTIONS)
  target_compile_options(kavlen_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kavlen_options INTERFACE -fsanitize=address,undefined)
endif()

# The automatic moc of a target runs again when the target's source list
# changes (a new file found by the folder's glob). CMake's own dependency on
# its information file is order-only, so an incremental build would link
# without the new file's meta-object code: the moc's stamp is dropped instead.
function(_kavlen_moc_follows_new_sources target)
  if(NOT CMAKE_AUTOMOC)
    return()
  endif()
  set(_list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(_old "")
  if(EXISTS ${_list_file})
    file(READ ${_list_file} _old)
  endif()
  if(NOT _old STREQUAL "${ARGN}")
    file(WRITE ${_list_file} "${ARGN}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# How long the longest test programs take whole, in seconds, as measured
# side by side with `ctest -L whole -j 3` on an 8-core machine that seven
# other builds loaded as well (alone they take about a quarter of it): ctest
# starts the longest first, so that none of them is left running alone at the
# end. After a run ctest goes by its own measure (Testing/Temporary/
# CTestCostData.txt); this is for a fresh tree. A program not listed counts
# as a short one (10).
set(KAVLEN_WHOLE_SECONDS
  main_window_tests_period_closing_crash_tests 1800
  main_window_tests_period_closing_tests 700
  stock_posting_crash_tests 1089
  windows_orders_blocking_cards_tests 1056
  main_window_tests_code_lists_tests 737
  windows_orders_sent_tests 718
  main_window_tests_accounting_tests 716
  sales_invoices_series_tests 618
  windows_orders_received_crash_tests 524
  agendas_job_sheets_tests 475
  storage_crash_tests 219
  main_window_tests_partners_tests 206
  stock_posting_stations_tests 205
  storage_tests 183
  stock_documents_tests 175
  eet_tests 148
  sales_invoices_tests 141
  agendas_packaging_tests 132
  sales_invoices_store_tests 129
  main_window_tests_period_closing_archive_tests 109
  main_window_tests_settings_tests 106
  windows_period_closing_tests 96
  windows_accounting_stock_tests 89
  base_numbers_tests 75
  main_window_tests_reports_tests 72
  windows_codelists_tests 68
  windows_orders_received_tests 29
  # Not measured yet, as long as their neighbours are:
  main_window_tests_stock_tests 700
  main_window_tests_invoices_tests 600
  main_window_tests_orders_tests 600
  main_window_tests_registers_tests 600
  main_window_tests_cash_desk_tests 600
  windows_stock_documents_tests 300
  shell_tests 300
)

# The test program `exe` of a folder: its *_test.cpp files linked with `lib`,
# registered with CTest whole (`exe`_whole, label "whole"): every test in one
# process, in order, so that state one test leaves program-wide and the next
# one trips on shows as a failure. Each case is registered on its own as well
# (label "case", named Suite.Case), unless the environment variable
# KAVLEN_TEST_CASES is 0 when ctest runs, as scripts/test.sh sets it by
# default: listing the cases runs every program once more after each build.
function(_kavlen_test_program exe lib qt test_data test_deps)
  set(_tests ${ARGN})
  add_executable(${exe} ${_tests})
  _kavlen_moc_follows_new_sources(${exe} ${_tests})
  if(qt)
    target_link_libraries(${exe} PRIVATE ${lib} kavlen_testing_qt ${test_deps})
  else()
    target_link_libraries(${exe} PRIVATE ${lib} kavlen_testing ${test_deps})
  endif()
  target_compile_definitions(${exe} PRIVATE
    KAVLEN_TEST_DATA_DIR="${test_data}"
    KAVLEN_BUILD_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    NO_PRETTY_VALUES PROPERTIES TIMEOUT 900 LABELS case)
  # The listing gtest_discover_tests left for ctest is read only on request.
  get_property(_includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  list(POP_BACK _includes _cases)
  set(_gate ${CMAKE_CURRENT_BINARY_DIR}/${exe}_cases.cmake)
  file(WRITE ${_gate} "if(NOT \"\$ENV{KAVLEN_TEST_CASES}\" STREQUAL \"0\")\n  include(\"${_cases}\")\nendif()\n")
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${_includes} ${_gate})
  add_test(NAME ${exe}_whole COMMAND ${exe})
  list(FIND KAVLEN_WHOLE_SECONDS ${exe} _at)
  set(_cost 10)
  if(_at GREATER_EQUAL 0)
    math(EXPR _at "${_at} + 1")
    list(GET KAVLEN_WHOLE_SECONDS ${_at} _cost)
  endif()
  set_tests_properties(${exe}_whole PROPERTIES TIMEOUT 1800 COST ${_cost} LABELS whole)
endfunction()

# The test programs of a folder: <name>_tests from its *_test.cpp files, and
# for each group of TESTS_APART (a short name, then files of the folder) the
# program <name>_<short name>_tests from those files alone. A long folder is
# split so, so that its parts run side by side; a new file joins <name>_tests.
# Every program's name is left in <name>_TEST_PROGRAMS in the folder's scope.
function(_kavlen_test_programs name lib qt test_data test_deps apart)
  set(_tests ${ARGN})
  set(_programs)
  set(_group "")
  foreach(_item ${apart} "")
    if(_item MATCHES "\\.cpp$")
      set(_file ${CMAKE_CURRENT_SOURCE_DIR}/${_item})
      if("${_group}" STREQUAL "" OR NOT _file IN_LIST _tests)
        message(FATAL_ERROR "TESTS_APART names a short name, then *_test.cpp files of "
                            "${CMAKE_CURRENT_SOURCE_DIR}: ${_item}")
      endif()
      list(REMOVE_ITEM _tests ${_file})
      list(APPEND _files_${_group} ${_file})
      continue()
    endif()
    if(NOT "${_group}" STREQUAL "")
      _kavlen_test_program(${name}_${_group}_tests ${lib} "${qt}" "${test_data}" "${test_deps}"
        ${_files_${_group}})
      list(APPEND _programs ${name}_${_group}_tests)
    endif()
    set(_group ${_item})
  endforeach()
  if(_tests)
    _kavlen_test_program(${name}_tests ${lib} "${qt}" "${test_data}" "${test_deps}" ${_tests})
    list(APPEND _programs ${name}_tests)
  endif()
  set(${name}_TEST_PROGRAMS ${_programs} PARENT_SCOPE)
endfunction()

# kavlen_module(NAME name [DEPS targets...] [TEST_DEPS targets...] [QT_TESTS]
#               [TESTS_APART short-name files... [TESTS_APART ...]])
#   Builds kavlen_<name> from the folder's *.cpp files (tests excluded) and,
#   when the folder has *_test.cpp files, the test program <name>_tests (and
#   those of TESTS_APART, see _kavlen_test_programs).
#   The library links every library of the folders listed before its own in
#   src/CMakeLists.txt (KAVLEN_LOWER_LIBRARIES), so that the list is the one
#   source of the layer order; DEPS names only outside libraries.
#   QT_TESTS makes the test program start a QApplication (offscreen).
#   TEST_DATA names the folder of the tests' files (default: testdata here).
function(kavlen_module)
  cmake_parse_arguments(M "QT_TESTS" "NAME;TEST_DATA" "DEPS;TEST_DEPS;TESTS_APART" ${ARGN})
  if(NOT M_TEST_DATA)
    set(M_TEST_DATA ${CMAKE_CURRENT_SOURCE_DIR}/testdata)
  endif()
  file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(_srcs ${_all})
  if(_tests)
    list(REMOVE_ITEM _srcs ${_tests})
  endif()
  set(_lib kavlen_${M_NAME})
  if(_srcs)
    add_library(${_lib} STATIC ${_srcs})
    target_link_libraries(${_lib} PUBLIC kavlen_options ${KAVLEN_LOWER_LIBRARIES} ${M_DEPS})
    _kavlen_moc_follows_new_sources(${_lib} ${_srcs})
  else()
    add_library(${_lib} INTERFACE)
    target_link_libraries(${_lib} INTERFACE kavlen_options ${KAVLEN_LOWER_LIBRARIES} ${M_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY KAVLEN_LIBRARIES ${_lib})
  if(KAVLEN_TESTS AND _tests)
    _kavlen_test_programs(${M_NAME} ${_lib} "${M_QT_TESTS}" "${M_TEST_DATA}" "${M_TEST_DEPS}"
      "${M_TESTS_APART}" ${_tests})
    set(${M_NAME}_TEST_PROGRAMS ${${M_NAME}_TEST_PROGRAMS} PARENT_SCOPE)
  endif()
endfunction()

# kavlen_tier(NAME name [DEPS targets...])
#   One static library kavlen_<name> from every *.cpp below the folder (tests
#   excluded): its sub-folders form one layer and call each other freely. Like
#   a module it links every library listed before it and joins the list.
#   Each sub-folder with tests names its test program with kavlen_tier_tests.
function(kavlen_tier)
  cmake_parse_arguments(M "" "NAME" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER _srcs EXCLUDE REGEX "_test\\.cpp$")
  set(_lib kavlen_${M_NAME})
  add_library(${_lib} STATIC ${_srcs})
  target_link_libraries(${_lib} PUBLIC kavlen_options ${KAVLEN_LOWER_LIBRARIES} ${M_DEPS})
  _kavlen_moc_follows_new_sources(${_lib} ${_srcs})
  set_property(GLOBAL APPEND PROPERTY KAVLEN_LIBRARIES ${_lib})
endfunction()

# kavlen_tier_tests(TIER name NAME name [TEST_DATA dir] [TEST_DEPS targets...] [QT_TESTS]
#                   [TESTS_APART short-name files... [TESTS_APART ...]])
#   The test program <NAME>_tests of one sub-folder of a tier, from the
#   folder's *_test.cpp files (and those of TESTS_APART, see
#   _kavlen_test_programs), linked with the tier's library and given the
#   test string library.
function(kavlen_tier_tests)
  cmake_parse_arguments(M "QT_TESTS" "TIER;NAME;TEST_DATA" "TEST_DEPS;TESTS_APART" ${ARGN})
  if(NOT KAVLEN_TESTS)
    return()
  endif()
  if(NOT M_TEST_DATA)
    set(M_TEST_DATA ${CMAKE_CURRENT_SOURCE_DIR}/testdata)
  endif()
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(_tests)
    _kavlen_test_programs(${M_NAME} kavlen_${M_TIER} "${M_QT_TESTS}" "${M_TEST_DATA}"
      "${M_TEST_DEPS}" "${M_TESTS_APART}" ${_tests})
    set(${M_NAME}_TEST_PROGRAMS ${${M_NAME}_TEST_PROGRAMS} PARENT_SCOPE)
    # The string library of the base library's tests, for the windows'
    # English interface.
    if(TARGET test_string_library)
      foreach(_program ${${M_NAME}_TEST_PROGRAMS})
        add_dependencies(${_program} test_string_library)
        target_compile_definitions(${_program} PRIVATE
          KAVLEN_TEST_STRING_LIBRARY="$<TARGET_FILE:test_string_library>")
      endforeach()
    endif()
  endif()
endfunction()
