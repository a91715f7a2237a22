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

# The test program `exe` of a folder: its *_test.cpp files linked with `lib`,
# registered with CTest test by test, and once more whole (`exe`_whole, label
# "whole"): every test in one process, in order, so that state one test
# leaves program-wide and the next one trips on shows as a failure.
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
    NO_PRETTY_VALUES PROPERTIES TIMEOUT 900)
  add_test(NAME ${exe}_whole COMMAND ${exe})
  set_tests_properties(${exe}_whole PROPERTIES TIMEOUT 1800 COST 1000 LABELS whole)
endfunction()

# kavlen_module(NAME name [DEPS targets...] [TEST_DEPS targets...] [QT_TESTS])
#   Builds kavlen_<name> from the folder's *.cpp files (tests excluded) and,
#   when the folder has *_test.cpp files, the test program <name>_tests.
#   The library links every library of the folders listed before its own in
#   src/CMakeLists.txt (KAVLEN_LOWER_LIBRARIES), so that the list is the one
#   source of the layer order; DEPS names only outside libraries.
#   QT_TESTS makes the test program start a QApplication (offscreen).
#   TEST_DATA names the folder of the tests' files (default: testdata here).
function(kavlen_module)
  cmake_parse_arguments(M "QT_TESTS" "NAME;TEST_DATA" "DEPS;TEST_DEPS" ${ARGN})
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
    _kavlen_test_program(${M_NAME}_tests ${_lib} "${M_QT_TESTS}" "${M_TEST_DATA}" "${M_TEST_DEPS}"
      ${_tests})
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

# kavlen_tier_tests(TIER name NAME name [TEST_DATA dir] [TEST_DEPS targets...] [QT_TESTS])
#   The test program <NAME>_tests of one sub-folder of a tier, from the
#   folder's *_test.cpp files, linked with the tier's library and given the
#   test string library.
function(kavlen_tier_tests)
  cmake_parse_arguments(M "QT_TESTS" "TIER;NAME;TEST_DATA" "TEST_DEPS" ${ARGN})
  if(NOT KAVLEN_TESTS)
    return()
  endif()
  if(NOT M_TEST_DATA)
    set(M_TEST_DATA ${CMAKE_CURRENT_SOURCE_DIR}/testdata)
  endif()
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(_tests)
    _kavlen_test_program(${M_NAME}_tests kavlen_${M_TIER} "${M_QT_TESTS}" "${M_TEST_DATA}"
      "${M_TEST_DEPS}" ${_tests})
    # The string library of the base library's tests, for the windows'
    # English interface.
    if(TARGET test_string_library)
      add_dependencies(${M_NAME}_tests test_string_library)
      target_compile_definitions(${M_NAME}_tests PRIVATE
        KAVLEN_TEST_STRING_LIBRARY="$<TARGET_FILE:test_string_library>")
    endif()
  endif()
endfunction()
