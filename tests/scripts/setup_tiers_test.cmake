# cmake -DBASH=<bash> -DSCRIPT=<setup-machine.sh> -P setup_tiers_test.cmake
cmake_minimum_required(VERSION 3.25)

function(list_tier tier out_var)
  execute_process(COMMAND ${BASH} ${SCRIPT} --list "${tier}"
                  OUTPUT_VARIABLE _out RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "--list "${tier}" failed (${_rc}): ${_err}")
  endif()
  string(STRIP "${_out}" _out)
  string(REPLACE "\n" ";" _out "${_out}")
  set(${out_var} "${_out}" PARENT_SCOPE)
endfunction()

list_tier(native _native)
list_tier(all _all)

# The main job builds natively: nothing for the Windows build or wine belongs in its tier.
foreach(_pkg IN LISTS _native)
  if(_pkg MATCHES "mingw|wine|:i386")
    message(FATAL_ERROR "the native tier holds ${_pkg}, which only the test command needs")
  endif()
endforeach()

# What the test command's presets build and run with: native, sanitizers, the 32-bit Windows
# build under wine, and the fuzz targets.
set(_needed
  cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev locales
  clang libclang-rt-14-dev
  g++-mingw-w64-i686 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine32:i386)
foreach(_pkg IN LISTS _needed)
  if(NOT _pkg IN_LIST _all)
    message(FATAL_ERROR "the all tier lacks ${_pkg}")
  endif()
endforeach()
foreach(_pkg IN LISTS _native)
  if(NOT _pkg IN_LIST _all)
    message(FATAL_ERROR "the all tier lacks ${_pkg} of the native tier")
  endif()
endforeach()

# An unknown tier is refused rather than taken for a default.
execute_process(COMMAND ${BASH} ${SCRIPT} --list everything RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
if(_rc EQUAL 0)
  message(FATAL_ERROR "--list of an unknown tier succeeded")
endif()
