# zr_add_fuzz(<name> SOURCES <files...> [LIBS <targets...>] [DEPENDS <targets...>]
#             [CORPUS <seed-dir>] [SECONDS <n>])
#
# A libFuzzer target (the sources define LLVMFuzzerTestOneInput) built only when ZR_FUZZ is ON
# (the "fuzz" preset: clang with ASan+UBSan); elsewhere a no-op. Registered as a ctest test with
# label "fuzz" that fuzzes for SECONDS (default ZR_FUZZ_SECONDS); new inputs go to a corpus
# directory in the build tree, the seed directory in the source tree is only read.

include_guard(GLOBAL)

function(zr_add_fuzz name)
  if(NOT ZR_FUZZ)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 ZR "" "CORPUS;SECONDS" "SOURCES;LIBS;DEPENDS")
  if(NOT ZR_SOURCES)
    message(FATAL_ERROR "zr_add_fuzz(${name}) needs SOURCES")
  endif()
  if(NOT ZR_SECONDS)
    set(ZR_SECONDS ${ZR_FUZZ_SECONDS})
  endif()
  add_executable(${name} ${ZR_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/host ${CMAKE_SOURCE_DIR})
  set(_libs ${ZR_LIBS})
  if(TARGET saa_host)
    list(APPEND _libs saa_host)
  endif()
  target_link_libraries(${name} PRIVATE ${_libs} ${CMAKE_DL_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(ZR_DEPENDS)
    add_dependencies(${name} ${ZR_DEPENDS})
  endif()

  set(_work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${_work})
  set(_dirs ${_work})
  if(ZR_CORPUS)
    get_filename_component(_seed "${ZR_CORPUS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND _dirs ${_seed})
  endif()
  math(EXPR _timeout "${ZR_SECONDS} * 3 + 60")
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${ZR_SECONDS} -rss_limit_mb=2048 -timeout=25
                   -print_final_stats=1 ${_dirs}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${_timeout})
endfunction()
