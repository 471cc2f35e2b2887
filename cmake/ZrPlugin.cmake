# zr_add_plugin(<Name> SOURCES <files...> EXPORTS <exports-file> [LIBS <targets...>])
#
# Creates
#   <Name>_objects  OBJECT library compiled once for both variants
#   <Name>          the deliverable (ZR_x.so / ZR_x.dll) that the host loads
#   <Name>_t        the same objects plus the allocation hooks, for the tests
#   <Name>_t_archive / <Name>_t_redirect (Windows only): the objects, archived and redirected to the
#                   hooks, which <Name>_t links in place of the plain objects
#   ctest <Name>.exports / <Name>_t.exports: the built export table equals the exports file.
#
# The export list is the contract with the host: anything else exported could collide with
# another plug-in's symbols inside the host process, and anything missing is never called.

include_guard(GLOBAL)

set(ZR_CHECK_EXPORTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckExports.cmake)

# objcopy and ranlib serve both builds: the Windows test variants and, everywhere, the test
# programs that link a plug-in's objects in process (see zr_add_inprocess_test).
find_program(ZR_OBJCOPY NAMES ${CMAKE_OBJCOPY} i686-w64-mingw32-objcopy objcopy REQUIRED)
find_program(ZR_RANLIB NAMES ${CMAKE_RANLIB} i686-w64-mingw32-ranlib ranlib REQUIRED)
if(WIN32)
  find_program(ZR_OBJDUMP NAMES ${CMAKE_OBJDUMP} i686-w64-mingw32-objdump objdump REQUIRED)
else()
  find_program(ZR_NM NAMES ${CMAKE_NM} nm REQUIRED)
endif()

# How the test variants reach the allocation hooks.
#
# ELF: the C library is a shared object, so the link-time --wrap only sees the plug-in's own
# references. PE: the C runtime's helpers are static archives linked into the DLL (libmingwex's
# printf keeps big-integer blocks of its own, libstdc++'s operator new), and --wrap would send their
# mallocs to the hooks too: a fault meant for the plug-in would hit the runtime's printf, and
# blocks the runtime caches would count as the plug-in's leaks. There the plug-in's objects, and
# the project's static libraries they link, get their references renamed one by one instead, and
# nothing else in the DLL is touched.
#
# A test program that links a plug-in's objects in process is in the same position on both
# builds: --wrap on the program would catch GoogleTest's and the simulated host's mallocs, so the
# plug-in's objects are renamed there too.
set(ZR_ALLOC_FUNCTIONS malloc calloc realloc free)
# Symbol names carry the target's C prefix ("_" for i686 cdecl, none on x86-64 and ELF).
set(_zr_probe_src "${CMAKE_BINARY_DIR}/CMakeFiles/zr_label_prefix.c")
file(WRITE "${_zr_probe_src}" "")
execute_process(COMMAND ${CMAKE_C_COMPILER} -dM -E "${_zr_probe_src}"
                OUTPUT_VARIABLE _zr_macros RESULT_VARIABLE _zr_rc ERROR_QUIET)
if(NOT _zr_rc EQUAL 0 OR NOT _zr_macros MATCHES "#define __USER_LABEL_PREFIX__ ([_A-Za-z0-9]*)")
  message(FATAL_ERROR "Cannot read __USER_LABEL_PREFIX__ from ${CMAKE_C_COMPILER}")
endif()
set(_zr_prefix "${CMAKE_MATCH_1}")
set(ZR_ALLOC_REDIRECT_ARGS "")
foreach(_f IN LISTS ZR_ALLOC_FUNCTIONS)
  list(APPEND ZR_ALLOC_REDIRECT_ARGS --redefine-sym ${_zr_prefix}${_f}=${_zr_prefix}__wrap_${_f})
endforeach()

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
  # An empty list is allowed: a library whose entry points are still to come exports nothing.
  list(REMOVE_DUPLICATES _names)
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
    # With nothing listed and nothing marked for export, ld would export every symbol instead.
    if(NOT names)
      target_link_options(${target} PRIVATE "LINKER:--exclude-all-symbols")
    endif()
  else()
    set(_map "${gen_dir}/${target}.map")
    # ld refuses a "global:" section without a name, so an empty list writes only the local one.
    set(_text "{\n")
    if(names)
      string(APPEND _text "  global:\n")
    endif()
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

# Copies an archive with its allocation calls sent to the hooks. ranlib afterwards: the index must
# describe the rewritten members, whatever objcopy leaves of the old one.
function(_zr_add_redirect_command what archive_file output)
  get_filename_component(_dir "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_dir}"
    COMMAND ${ZR_OBJCOPY} ${ZR_ALLOC_REDIRECT_ARGS} "${archive_file}" "${output}"
    COMMAND ${ZR_RANLIB} "${output}"
    DEPENDS ${ARGN}
    COMMENT "Redirecting the allocations of ${what} to the test hooks"
    VERBATIM)
endfunction()

# The test variant's stand-in for a static library the plug-in links: an imported copy whose
# allocation calls go to the hooks, created once and shared by every plug-in that links it.
function(_zr_redirected_static lib out_var)
  set(_imp zr_redirected_${lib})
  if(NOT TARGET ${_imp})
    set(_out "${CMAKE_BINARY_DIR}/lib/zr_redirected/lib${lib}.a")
    _zr_add_redirect_command(${lib} "$<TARGET_FILE:${lib}>" "${_out}" ${lib})
    add_custom_target(${_imp}_build DEPENDS "${_out}")
    add_library(${_imp} STATIC IMPORTED GLOBAL)
    set_target_properties(${_imp} PROPERTIES
      IMPORTED_LOCATION "${_out}"
      INTERFACE_LINK_OPTIONS "$<TARGET_PROPERTY:${lib},INTERFACE_LINK_OPTIONS>"
      INTERFACE_LINK_DIRECTORIES "$<TARGET_PROPERTY:${lib},INTERFACE_LINK_DIRECTORIES>")
    add_dependencies(${_imp} ${_imp}_build)
    # What the library itself links is the plug-in's code as much as the library is.
    get_target_property(_deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(_deps)
      _zr_test_link_items(_mapped ${_deps})
      set_property(TARGET ${_imp} PROPERTY INTERFACE_LINK_LIBRARIES "${_mapped}")
    endif()
  endif()
  set(${out_var} ${_imp} PARENT_SCOPE)
endfunction()

# The link items of a test variant on Windows: the project's own static libraries replaced by
# their redirected copies; imported libraries, like the runtime, stay as they are.
function(_zr_test_link_items out_var)
  set(_items "")
  foreach(_item IN LISTS ARGN)
    set(_link_only OFF)
    set(_name "${_item}")
    if(_item MATCHES "^\\$<LINK_ONLY:([^<>]+)>$")
      set(_link_only ON)
      set(_name "${CMAKE_MATCH_1}")
    endif()
    if(TARGET "${_name}")
      get_target_property(_real "${_name}" ALIASED_TARGET)
      if(_real)
        set(_name "${_real}")
      endif()
      get_target_property(_type "${_name}" TYPE)
      get_target_property(_imported "${_name}" IMPORTED)
      if(_type STREQUAL "STATIC_LIBRARY" AND NOT _imported)
        _zr_redirected_static("${_name}" _name)
        if(_link_only)
          set(_item "$<LINK_ONLY:${_name}>")
        else()
          set(_item "${_name}")
        endif()
      elseif(_type STREQUAL "OBJECT_LIBRARY")
        message(WARNING "${_name}: the objects of an object library reach a test variant unredirected; "
                        "its allocations are neither failed nor counted")
      endif()
    endif()
    list(APPEND _items "${_item}")
  endforeach()
  set(${out_var} "${_items}" PARENT_SCOPE)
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
  # What zr_add_inprocess_test links beside the objects.
  set_property(GLOBAL PROPERTY ZR_PLUGIN_LIBS_${name} "${ZR_LIBS}")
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
  set(_hooks OFF)
  if(EXISTS "${_wrap_src}")
    set(_hooks ON)
  else()
    message(WARNING "zr_add_plugin(${name}): ${_wrap_src} missing, ${name}_t has no allocation hooks")
  endif()
  set(_t_libs ${ZR_LIBS})
  if(_hooks AND WIN32)
    # The objects go through an archive because objcopy rewrites a whole archive in one step and
    # the object names are only known at generate time; --whole-archive keeps every object in, as
    # the deliverable has them.
    add_library(${name}_t_archive STATIC $<TARGET_OBJECTS:${name}_objects>)
    set_target_properties(${name}_t_archive PROPERTIES LINKER_LANGUAGE CXX ARCHIVE_OUTPUT_DIRECTORY "${_gen}")
    set(_redirected "${_gen}/lib${name}_t_redirected.a")
    _zr_add_redirect_command(${name} "$<TARGET_FILE:${name}_t_archive>" "${_redirected}" ${name}_t_archive)
    add_custom_target(${name}_t_redirect DEPENDS "${_redirected}")
    add_library(${name}_t SHARED "${_wrap_src}")
    add_dependencies(${name}_t ${name}_t_redirect)
    # The hooks are C; the plug-in's objects decide the link driver, as they do the deliverable's.
    set(_lang C)
    foreach(_src IN LISTS ZR_SOURCES)
      if(_src MATCHES "\\.(cpp|cc|cxx|c\\+\\+|C)$")
        set(_lang CXX)
      endif()
    endforeach()
    set_target_properties(${name}_t PROPERTIES LINKER_LANGUAGE ${_lang})
    target_compile_definitions(${name}_t PRIVATE ZR_ALLOC_RENAMED_CALLS)
    target_link_libraries(${name}_t PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${_redirected}>")
    set_property(TARGET ${name}_t APPEND PROPERTY LINK_DEPENDS "${_redirected}")
    _zr_test_link_items(_t_libs ${ZR_LIBS})
  elseif(_hooks)
    add_library(${name}_t SHARED $<TARGET_OBJECTS:${name}_objects> "${_wrap_src}")
    target_link_options(${name}_t PRIVATE "LINKER:--wrap=malloc,--wrap=calloc,--wrap=realloc,--wrap=free")
  else()
    add_library(${name}_t SHARED $<TARGET_OBJECTS:${name}_objects>)
  endif()

  target_link_libraries(${name} PRIVATE ${ZR_LIBS} ${_host_libs})
  target_link_libraries(${name}_t PRIVATE ${_t_libs} ${_host_libs})
  foreach(_tgt ${name} ${name}_t)
    set_target_properties(${_tgt} PROPERTIES PREFIX "" OUTPUT_NAME ${_tgt})
    target_include_directories(${_tgt} PRIVATE ${CMAKE_SOURCE_DIR}/host ${CMAKE_SOURCE_DIR})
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

  if(WIN32)
    # The hooks' ELF visibility attribute means nothing in a PE file; the .def keeps them private.
    target_compile_options(${name}_t PRIVATE $<$<COMPILE_LANGUAGE:C>:-Wno-attributes>)
  endif()
endfunction()

# The hooks as an archive of their own for test programs that link plug-in code in process. The
# plug-in's calls are renamed to the hooks, so here the "real" functions are the C runtime's.
function(_zr_inprocess_hooks out_var)
  if(NOT TARGET zr_alloc_hooks_inprocess)
    add_library(zr_alloc_hooks_inprocess STATIC "${CMAKE_SOURCE_DIR}/host_sim/alloc_wrap.c")
    target_compile_definitions(zr_alloc_hooks_inprocess PRIVATE ZR_ALLOC_RENAMED_CALLS)
    target_link_libraries(zr_alloc_hooks_inprocess PUBLIC saa_host)
    if(WIN32)
      target_compile_options(zr_alloc_hooks_inprocess PRIVATE -Wno-attributes)
    endif()
  endif()
  set(${out_var} zr_alloc_hooks_inprocess PARENT_SCOPE)
endfunction()

# zr_plugin_inprocess_library(<Plugin> <out-var>)
#
# An imported static library holding the plug-in's objects with their allocation calls renamed to
# the test hooks, linking the plug-in's own libraries (renamed the same way) and the hooks. Made
# once per plug-in; test, fuzz and benchmark programs may all link it.
function(zr_plugin_inprocess_library plugin out_var)
  if(NOT TARGET ${plugin}_objects)
    message(FATAL_ERROR "zr_plugin_inprocess_library: ${plugin} is not a plug-in (zr_add_plugin)")
  endif()
  set(_imp ${plugin}_inprocess)
  if(NOT TARGET ${_imp})
    set(_dir "${CMAKE_BINARY_DIR}/lib/zr_inprocess")
    add_library(${plugin}_inprocess_archive STATIC $<TARGET_OBJECTS:${plugin}_objects>)
    set_target_properties(${plugin}_inprocess_archive PROPERTIES LINKER_LANGUAGE CXX
                          ARCHIVE_OUTPUT_DIRECTORY "${_dir}/plain")
    set(_out "${_dir}/lib${plugin}_inprocess.a")
    _zr_add_redirect_command(${plugin} "$<TARGET_FILE:${plugin}_inprocess_archive>" "${_out}"
                             ${plugin}_inprocess_archive)
    add_custom_target(${_imp}_build DEPENDS "${_out}")
    add_library(${_imp} STATIC IMPORTED GLOBAL)
    set_target_properties(${_imp} PROPERTIES IMPORTED_LOCATION "${_out}")
    add_dependencies(${_imp} ${_imp}_build)
    get_property(_libs GLOBAL PROPERTY ZR_PLUGIN_LIBS_${plugin})
    set(_mapped "")
    if(_libs)
      _zr_test_link_items(_mapped ${_libs})
    endif()
    _zr_inprocess_hooks(_hooks)
    set_property(TARGET ${_imp} PROPERTY INTERFACE_LINK_LIBRARIES ${_mapped} ${_hooks} saa_host)
  endif()
  set(${out_var} ${_imp} PARENT_SCOPE)
endfunction()
