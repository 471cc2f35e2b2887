# Runs zrhost (through the emulator on cross builds) in WORK_DIR with the arguments; sets rc, out
# and err in the caller. Included by the scripts that test zrhost and the plug-ins it drives.
function(run_zrhost)
  execute_process(COMMAND ${EMULATOR} "${ZRHOST}" ${ARGN}
                  WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(rc "${code}" PARENT_SCOPE)
  set(out "${stdout}" PARENT_SCOPE)
  set(err "${stderr}" PARENT_SCOPE)
endfunction()

# Each text after the label must stand in the haystack; a missing one fails the test with the
# label, the text and the haystack.
function(expect_texts label haystack)
  foreach(text IN LISTS ARGN)
    string(FIND "${haystack}" "${text}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${label}: \"${text}\" missing\n${haystack}")
    endif()
  endforeach()
endfunction()
