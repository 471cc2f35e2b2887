# Header-only Debian packages for the cross build.
#
# Their CMake configs point at /usr/include, which must never reach a mingw compile line (glibc
# headers would shadow the mingw ones), so the headers are staged into the build tree and a small
# config file is written for find_package to pick up instead.

include_guard(GLOBAL)

set(_zr_nlohmann_src /usr/include/nlohmann)
if(EXISTS ${_zr_nlohmann_src}/json.hpp AND NOT nlohmann_json_DIR)
  set(_zr_stage ${CMAKE_BINARY_DIR}/_deps/nlohmann_json)
  file(COPY ${_zr_nlohmann_src} DESTINATION ${_zr_stage}/include)
  set(_zr_version 3.0.0)
  file(STRINGS ${_zr_nlohmann_src}/detail/abi_macros.hpp _zr_lines
       REGEX "#define NLOHMANN_JSON_VERSION_(MAJOR|MINOR|PATCH) [0-9]+")
  if(_zr_lines MATCHES "MAJOR ([0-9]+).*MINOR ([0-9]+).*PATCH ([0-9]+)")
    set(_zr_version ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
  endif()
  string(REGEX MATCH "^[0-9]+" _zr_major "${_zr_version}")
  file(WRITE ${_zr_stage}/nlohmann_jsonConfig.cmake
"if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES \"${_zr_stage}/include\"
    INTERFACE_COMPILE_FEATURES cxx_std_11)
endif()
set(nlohmann_json_FOUND TRUE)
")
  file(WRITE ${_zr_stage}/nlohmann_jsonConfigVersion.cmake
"set(PACKAGE_VERSION ${_zr_version})
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION OR
   (PACKAGE_FIND_VERSION_MAJOR AND NOT PACKAGE_FIND_VERSION_MAJOR STREQUAL \"${_zr_major}\"))
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
  if(PACKAGE_FIND_VERSION STREQUAL PACKAGE_VERSION)
    set(PACKAGE_VERSION_EXACT TRUE)
  endif()
endif()
")
  set(nlohmann_json_DIR ${_zr_stage} CACHE PATH "nlohmann_json staged for the cross build" FORCE)
endif()
