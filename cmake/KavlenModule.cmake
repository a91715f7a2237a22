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
    set(_exe ${M_NAME}_tests)
    add_executable(${_exe} ${_tests})
    _kavlen_moc_follows_new_sources(${_exe} ${_tests})
    if(M_QT_TESTS)
      target_link_libraries(${_exe} PRIVATE ${_lib} kavlen_testing_qt ${M_TEST_DEPS})
    else()
      target_link_libraries(${_exe} PRIVATE ${_lib} kavlen_testing ${M_TEST_DEPS})
    endif()
    target_compile_definitions(${_exe} PRIVATE
      KAVLEN_TEST_DATA_DIR="${M_TEST_DATA}"
      KAVLEN_BUILD_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${_exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      NO_PRETTY_VALUES PROPERTIES TIMEOUT 900)
  endif()
endfunction()
