# zr_add_benchmark(<name> SOURCES <files...> [LIBS <targets...>] [DEPENDS <targets...>])
#
# A Google Benchmark program in bin/ (native non-sanitizer builds only; elsewhere a no-op), linked
# with benchmark::benchmark_main and saa_host. It is also registered as a short ctest run
# (label "bench") so that a benchmark that crashes is caught; timings come from running it by hand.

include_guard(GLOBAL)

function(zr_add_benchmark name)
  if(NOT ZR_HAVE_BENCHMARK)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 ZR "" "" "SOURCES;LIBS;DEPENDS")
  if(NOT ZR_SOURCES)
    message(FATAL_ERROR "zr_add_benchmark(${name}) needs SOURCES")
  endif()
  add_executable(${name} ${ZR_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/host ${CMAKE_SOURCE_DIR})
  set(_libs ${ZR_LIBS})
  if(TARGET saa_host)
    list(APPEND _libs saa_host)
  endif()
  target_link_libraries(${name} PRIVATE ${_libs} benchmark::benchmark_main ${CMAKE_DL_LIBS})
  if(ZR_DEPENDS)
    add_dependencies(${name} ${ZR_DEPENDS})
  endif()
  if(ZR_TESTS)
    add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.001
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    set_tests_properties(${name} PROPERTIES LABELS bench TIMEOUT 300)
  endif()
endfunction()
