# Both imports as the headless host runs them, with the stand-in converter installed at the host's
# place: the converter's arguments, the status line, and the converted scene made current.
# Run by ctest as: cmake -DZRHOST=... -DEMULATOR=... -DSTANDIN=... -DEFFECTS_DIR=... -DWORK_DIR=...
#                        -P zrhost_import_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
set(root "${WORK_DIR}")
get_filename_component(suffix "${STANDIN}" LAST_EXT)
if(NOT suffix STREQUAL ".exe")
  set(suffix "")
endif()
foreach(dir 3D/bin 3D/rsrc dbdir tmp db/work/SCENES db/work/MODELS)
  file(MAKE_DIRECTORY "${root}/${dir}")
endforeach()
file(WRITE "${root}/dbdir/DatabaseDir.rsrc" "DATABASE work PATH ${root}/db/work\n")
file(WRITE "${root}/3D/rsrc/DatabaseSys.rsrc" "")
file(WRITE "${root}/converted.json" "{\"elements\": {\"model\": [{\"name\": \"converted\"}]}}\n")
file(WRITE "${root}/scene.json"
     "{\"databases\": [{\"name\": \"work\", \"directory\": \"${root}/db/work\", \"current\": true}],\n"
     " \"elements\": {\"model\": [{\"name\": \"mine\"}]}}\n")

set(failures 0)
function(check label)
  if(NOT (${ARGN}))
    message(SEND_ERROR "${label}\n  exit: ${rc}\n  stdout:\n${out}\n  stderr:\n${err}")
  endif()
endfunction()

# import(<program> <effect file> <scene name> <values...>)
macro(import program effect scene)
  file(COPY_FILE "${STANDIN}" "${root}/3D/bin/${program}${suffix}")
  file(WRITE "${root}/3D/bin/${program}.control" "copy ${root}/converted.json\t${root}/db/work/SCENES/${scene}\n")
  set(values "")
  foreach(v ${ARGN})
    list(APPEND values --value "${v}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "SI_LOCATION=${root}" "SI_DBDIR=${root}/dbdir" "TMP=${root}/tmp"
                          ${EMULATOR} "${ZRHOST}" --scene scene.json --effect "${EFFECTS_DIR}/${effect}"
                          ${values} --close ok --save "out_${program}.json"
                  WORKING_DIRECTORY "${root}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(READ "${root}/3D/bin/${program}.args" args HEX)
  file(READ "${root}/out_${program}.json" saved)
endmacro()

function(expect_arguments label)
  set(expected "")
  foreach(a ${ARGN})
    string(HEX "${a}" h)
    string(APPEND expected "${h}00")
  endforeach()
  check("${label}: the converter's arguments" "${args}" STREQUAL "${expected}")
endfunction()

import(dxf2soft DI.json part.dsc DXF_FILE=part.dxf)
check("DXF import exits 0" rc EQUAL 0)
check("DXF init returned 0" out MATCHES "initDI returned 0")
check("DXF import shows its status" out MATCHES "\\[status 1\\] Importing scene\\.\\.\\.")
check("DXF scene is the converted one" saved MATCHES "\"converted\"" AND NOT saved MATCHES "\"mine\"")
expect_arguments("DXF" -v 3 -w 3 -R "${root}/3D/rsrc" -o work part.dxf part.dsc)

import(iges2soft II.json wing.dsc IGES_FILE=wing.igs e_op=0.02)
check("IGES import exits 0" rc EQUAL 0)
check("IGES init returned 0" out MATCHES "initII returned 0")
check("IGES scene is the converted one" saved MATCHES "\"converted\"")
expect_arguments("IGES" -v 3 -w 3 -e 0.020000 -R "${root}/3D/rsrc" -o work wing.igs wing.dsc)
