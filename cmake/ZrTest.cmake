# zr_add_test(<name> SOURCES <files...> [LIBS <targets...>] [DEPENDS <targets...>]
#             [LABELS <labels...>] [TIMEOUT <seconds>] [NO_MAIN])
#
# A GoogleTest program in ${CMAKE_BINARY_DIR}/bin, linked with GTest::gtest_main (unless NO_MAIN),
# GTest::gmock, saa_host and zr_test_support when those targets exist. DEPENDS names targets that
# the program loads at run time (e.g. ZR_KeyframeKit_t) so they are built first.
# Native builds register every test case with ctest (gtest_discover_tests); cross builds register
# the whole program once, run through the emulator (wine), since discovery would need wine at
# build time for every relink.

include_guard(GLOBAL)

option(ZR_TEST_DISCOVERY "Register each gtest case as its own ctest test on native builds" ON)

function(zr_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 ZR "NO_MAIN" "TIMEOUT" "SOURCES;LIBS;DEPENDS;LABELS")
  if(ZR_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zr_add_test(${name}): unknown arguments ${ZR_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ZR_SOURCES)
    message(FATAL_ERROR "zr_add_test(${name}) needs SOURCES")
  endif()
  if(NOT ZR_TIMEOUT)
    set(ZR_TIMEOUT 300)
  endif()

  add_executable(${name} ${ZR_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/host ${CMAKE_SOURCE_DIR})
  set(_libs ${ZR_LIBS})
  if(TARGET zr_test_support AND NOT name STREQUAL "zr_test_support")
    list(APPEND _libs zr_test_support)
  endif()
  if(TARGET saa_host)
    list(APPEND _libs saa_host)
  endif()
  list(APPEND _libs GTest::gmock)
  if(NOT ZR_NO_MAIN)
    list(APPEND _libs GTest::gtest_main)
  else()
    list(APPEND _libs GTest::gtest)
  endif()
  target_link_libraries(${name} PRIVATE ${_libs} ${CMAKE_DL_LIBS})
  if(ZR_DEPENDS)
    add_dependencies(${name} ${ZR_DEPENDS})
  endif()
  if(ZR_MINGW)
    zr_mingw_use_shared_runtime(${name})
  endif()

  set(_labels unit ${ZR_LABELS})
  set(_env "")
  if(NOT WIN32)
    # The sanitizers intercept dlopen, which then searches as if called from their runtime, not
    # from the test program, so the program's RUNPATH alone does not find bare plug-in names.
    set(_env "LD_LIBRARY_PATH=${CMAKE_BINARY_DIR}/bin")
  endif()
  if(ZR_TEST_DISCOVERY AND NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${_labels}" TIMEOUT ${ZR_TIMEOUT} ENVIRONMENT "${_env}")
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    set_tests_properties(${name} PROPERTIES LABELS "${_labels}" TIMEOUT ${ZR_TIMEOUT})
    if(_env)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}")
    endif()
  endif()
endfunction()

# zr_add_inprocess_test(<name> PLUGIN <Plugin> SOURCES <files...> [LIBS <targets...>]
#                       [DEPENDS <targets...>] [LABELS <labels...>] [TIMEOUT <seconds>] [NO_MAIN])
#
# A GoogleTest program like zr_add_test's, linked directly with the plug-in's objects instead of
# loading its test variant, so that tests and both failure sweeps reach the plug-in's internal
# operations. The objects' allocations go to the same hooks as the test variant's (renamed with
# objcopy on both builds; see ZrPlugin.cmake), so injected allocation failures and the fixture's
# leak count cover them; the program's own allocations, GoogleTest's and the host's stay untouched.
function(zr_add_inprocess_test name)
  cmake_parse_arguments(PARSE_ARGV 1 ZR "NO_MAIN" "PLUGIN;TIMEOUT" "SOURCES;LIBS;DEPENDS;LABELS")
  if(ZR_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zr_add_inprocess_test(${name}): unknown arguments ${ZR_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ZR_PLUGIN OR NOT ZR_SOURCES)
    message(FATAL_ERROR "zr_add_inprocess_test(${name}) needs PLUGIN and SOURCES")
  endif()
  zr_plugin_inprocess_library(${ZR_PLUGIN} _plugin_lib)
  set(_args SOURCES ${ZR_SOURCES} LIBS ${_plugin_lib} ${ZR_LIBS})
  if(ZR_DEPENDS)
    list(APPEND _args DEPENDS ${ZR_DEPENDS})
  endif()
  if(ZR_LABELS)
    list(APPEND _args LABELS ${ZR_LABELS})
  endif()
  if(ZR_TIMEOUT)
    list(APPEND _args TIMEOUT ${ZR_TIMEOUT})
  endif()
  if(ZR_NO_MAIN)
    list(APPEND _args NO_MAIN)
  endif()
  zr_add_test(${name} ${_args})
endfunction()

# zr_add_zrhost_test(<name> SCRIPT <file.cmake> LABEL <label> [DEFINES <-Dvar=value...>])
#
# A ctest that runs a CMake script driving zrhost, natively or through the emulator on cross
# builds. The script gets ZRHOST, EMULATOR, SOURCE_DIR and a WORK_DIR of its own, and includes
# tests/host_sim/zrhost_run.cmake to run zrhost and check what it prints.
function(zr_add_zrhost_test name)
  cmake_parse_arguments(PARSE_ARGV 1 ZR "" "SCRIPT;LABEL" "DEFINES")
  if(ZR_UNPARSED_ARGUMENTS OR NOT ZR_SCRIPT OR NOT ZR_LABEL)
    message(FATAL_ERROR "zr_add_zrhost_test(${name}) needs SCRIPT and LABEL, and nothing else but DEFINES")
  endif()
  if(NOT TARGET zrhost)
    return()
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DZRHOST=$<TARGET_FILE:zrhost> "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                   -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/${name}
                   ${ZR_DEFINES} -P ${ZR_SCRIPT})
  set_tests_properties(${name} PROPERTIES LABELS "${ZR_LABEL}" TIMEOUT 300)
endfunction()
