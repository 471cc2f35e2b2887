# Runtime DLLs of the mingw-w64 toolchain.
#
# Modules that pass C++ objects across a DLL boundary (the simulated host and the test programs)
# must share one libstdc++/libgcc/winpthread, so they link the shared runtime and the DLLs are
# copied next to them. Deliverable plug-ins link the runtime statically instead: the real host
# ships none of these DLLs.

include_guard(GLOBAL)

set(ZR_MINGW_RUNTIME_DLLS "")
foreach(_zr_dll libstdc++-6.dll libgcc_s_dw2-1.dll libgcc_s_seh-1.dll libgcc_s_sjlj-1.dll libwinpthread-1.dll)
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_zr_dll}
    OUTPUT_VARIABLE _zr_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  # The driver echoes the bare name back when it does not know the file.
  if(IS_ABSOLUTE "${_zr_path}" AND EXISTS "${_zr_path}")
    get_filename_component(_zr_path "${_zr_path}" REALPATH)
    list(APPEND ZR_MINGW_RUNTIME_DLLS "${_zr_path}")
  endif()
endforeach()
if(NOT ZR_MINGW_RUNTIME_DLLS)
  message(FATAL_ERROR "No mingw runtime DLLs found via ${CMAKE_CXX_COMPILER} -print-file-name")
endif()
message(STATUS "mingw runtime DLLs: ${ZR_MINGW_RUNTIME_DLLS}")

set(_zr_stamps "")
foreach(_zr_dll IN LISTS ZR_MINGW_RUNTIME_DLLS)
  get_filename_component(_zr_name "${_zr_dll}" NAME)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/bin/${_zr_name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_zr_dll} ${CMAKE_BINARY_DIR}/bin/${_zr_name}
    DEPENDS ${_zr_dll}
    COMMENT "Copying ${_zr_name} to bin/"
    VERBATIM)
  list(APPEND _zr_stamps ${CMAKE_BINARY_DIR}/bin/${_zr_name})
endforeach()
add_custom_target(zr_mingw_runtime ALL DEPENDS ${_zr_stamps})

# The shared runtime is the driver's default; this makes the DLLs present wherever the target runs.
function(zr_mingw_use_shared_runtime target)
  add_dependencies(${target} zr_mingw_runtime)
endfunction()

# Everything static except the C runtime and system DLLs (their import libraries are archives, so
# -static still resolves them; other project libraries are linked by full path and unaffected).
function(zr_mingw_use_static_runtime target)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
endfunction()
