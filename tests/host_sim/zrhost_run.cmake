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
