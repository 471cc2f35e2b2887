# zr_add_plugin(<Name> SOURCES <files...> EXPORTS <exports-file> [LIBS <targets...>])
#
# Creates
#   <Name>_objects  OBJECT library compiled once for both variants
#   <Name>          the deliverable (ZR_x.so / ZR_x.dll) that the host loads
#   <Name>_t        the same objects plus the allocation hooks, for the tests
#   ctest <Name>.exports / <Name>_t.exports: the built export table equals the exports file.
#
# The export list is the contract with the host: anything else exported could collide with
# another plug-in's symbols inside the host process, and anything missing is never called.

include_guard(GLOBAL)

set(ZR_CHECK_EXPORTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckExports.cmake)

if(WIN32)
  find_program(ZR_OBJDUMP NAMES ${CMAKE_OBJDUMP} i686-w64-mingw32-objdump objdump REQUIRED)
else()
  find_program(ZR_NM NAMES ${CMAKE_NM} nm REQUIRED)
endif()

# Reads an exports file: one symbol per line, '#' starts a comment, blank lines ignored.
function(zr_read_exports file out_var)
  file(STRINGS "${file}" _lines)
  set(_names "")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "#.*$" "" _line "${_line}")
    string(STRIP "${_line}" _line)
    if(_line STREQUAL "")
      continue()
    endif()
    if(NOT _line MATCHES "^[A-Za-z_][A-Za-z0-9_@]*$")
      message(FATAL_ERROR "${file}: '${_line}' is not a symbol name")
    endif()
    list(APPEND _names "${_line}")
  endforeach()
  list(REMOVE_DUPLICATES _names)
  if(NOT _names)
    message(FATAL_ERROR "${file}: no exported names")
  endif()
  set(${out_var} "${_names}" PARENT_SCOPE)
endfunction()

# Applies the export list to one shared library target.
function(_zr_apply_exports target names gen_dir)
  if(WIN32)
    set(_def "${gen_dir}/${target}.def")
    set(_text "EXPORTS\n")
    foreach(_n IN LISTS names)
      string(APPEND _text "    ${_n}\n")
    endforeach()
    file(GENERATE OUTPUT "${_def}" CONTENT "${_text}")
    target_sources(${target} PRIVATE "${_def}")
  else()
    set(_map "${gen_dir}/${target}.map")
    set(_text "{\n  global:\n")
    foreach(_n IN LISTS names)
      string(APPEND _text "    ${_n};\n")
    endforeach()
    string(APPEND _text "  local: *;\n};\n")
    file(GENERATE OUTPUT "${_map}" CONTENT "${_text}")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${_map}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${_map}")
  endif()
endfunction()

function(_zr_add_exports_test target exports_file)
  if(NOT ZR_TESTS)
    return()
  endif()
  if(WIN32)
    set(_args -DZR_FORMAT=pe -DZR_TOOL=${ZR_OBJDUMP})
  else()
    set(_args -DZR_FORMAT=elf -DZR_TOOL=${ZR_NM})
  endif()
  add_test(NAME ${target}.exports
           COMMAND ${CMAKE_COMMAND} ${_args}
                   -DZR_LIBRARY=$<TARGET_FILE:${target}>
                   -DZR_EXPORTS_FILE=${exports_file}
                   -P ${ZR_CHECK_EXPORTS_SCRIPT})
  set_tests_properties(${target}.exports PROPERTIES LABELS "exports")
endfunction()

function(zr_add_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 ZR "" "EXPORTS" "SOURCES;LIBS")
  if(ZR_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zr_add_plugin(${name}): unknown arguments ${ZR_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ZR_SOURCES OR NOT ZR_EXPORTS)
    message(FATAL_ERROR "zr_add_plugin(${name}) needs SOURCES and EXPORTS")
  endif()
  get_filename_component(_exports "${ZR_EXPORTS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${_exports}")
    message(FATAL_ERROR "zr_add_plugin(${name}): exports file ${_exports} not found")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_exports}")
  zr_read_exports("${_exports}" _names)

  set(_host_libs "")
  if(TARGET saa_host)
    set(_host_libs saa_host)
  else()
    message(WARNING "zr_add_plugin(${name}): no saa_host target (host_sim/ missing?)")
  endif()

  # -- objects shared by both variants -----------------------------------------------------
  add_library(${name}_objects OBJECT ${ZR_SOURCES})
  set_target_properties(${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${name}_objects PRIVATE ${CMAKE_SOURCE_DIR}/host ${CMAKE_SOURCE_DIR})
  # Usage requirements (include dirs, definitions) of the libraries reach the objects too.
  target_link_libraries(${name}_objects PRIVATE ${ZR_LIBS} ${_host_libs})
  if(WIN32)
    target_compile_definitions(${name}_objects PRIVATE "ZR_EXPORT=__declspec(dllexport)")
  else()
    # Hidden by default so that only the listed entry points can reach the dynamic table.
    target_compile_options(${name}_objects PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
    target_compile_definitions(${name}_objects PRIVATE "ZR_EXPORT=__attribute__((visibility(\"default\")))")
  endif()

  set(_gen "${CMAKE_CURRENT_BINARY_DIR}/zr_plugin_${name}")

  # -- the deliverable ---------------------------------------------------------------------
  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects>)
  # -- the test variant --------------------------------------------------------------------
  set(_wrap_src "${CMAKE_SOURCE_DIR}/host_sim/alloc_wrap.c")
  set(_t_sources $<TARGET_OBJECTS:${name}_objects>)
  if(EXISTS "${_wrap_src}")
    list(APPEND _t_sources "${_wrap_src}")
  else()
    message(WARNING "zr_add_plugin(${name}): ${_wrap_src} missing, ${name}_t has no allocation hooks")
  endif()
  add_library(${name}_t SHARED ${_t_sources})

  foreach(_tgt ${name} ${name}_t)
    set_target_properties(${_tgt} PROPERTIES PREFIX "" OUTPUT_NAME ${_tgt})
    target_include_directories(${_tgt} PRIVATE ${CMAKE_SOURCE_DIR}/host ${CMAKE_SOURCE_DIR})
    target_link_libraries(${_tgt} PRIVATE ${ZR_LIBS} ${_host_libs})
    _zr_apply_exports(${_tgt} "${_names}" "${_gen}")
    if(WIN32)
      if(ZR_MINGW)
        zr_mingw_use_static_runtime(${_tgt})
      endif()
      # The import library of a plug-in is of no use to anyone; keep it out of bin/.
      set_target_properties(${_tgt} PROPERTIES ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
    else()
      set_target_properties(${_tgt} PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden
                                               VISIBILITY_INLINES_HIDDEN ON)
      # A host call the simulated host lacks must fail the link, not the first load. Sanitizer
      # runtimes resolve their symbols at load time, so the check is off there.
      if(NOT ZR_SANITIZE AND NOT ZR_FUZZ)
        target_link_options(${_tgt} PRIVATE "LINKER:--no-undefined")
      endif()
    endif()
    _zr_add_exports_test(${_tgt} "${_exports}")
  endforeach()

  target_link_options(${name}_t PRIVATE "LINKER:--wrap=malloc,--wrap=calloc,--wrap=realloc,--wrap=free")
  if(WIN32)
    # The hooks' ELF visibility attribute means nothing in a PE file; the .def keeps them private.
    target_compile_options(${name}_t PRIVATE $<$<COMPILE_LANGUAGE:C>:-Wno-attributes>)
  endif()
endfunction()
