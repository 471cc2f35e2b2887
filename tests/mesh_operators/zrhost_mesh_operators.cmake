# Both mesh operators as zrhost runs them: applied to a tagged mesh, evaluated, saved, loaded
# again and evaluated, with the deliverables loaded by bare name as the host loads them.
# Run by ctest as: cmake -DZRHOST=... -DEMULATOR=... -DSOURCE_DIR=... -DWORK_DIR=... -P <this file>
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

file(WRITE "${WORK_DIR}/tagged_mesh.json" [=[
{"elements": {"model": [
  {"id": 1, "name": "mesh", "modelType": 4,
   "vertices": [[0.0, 0.0, 0.0, 1.0], [1.0, 0.0, 0.0, 1.0], [0.0, 1.0, 0.0, 1.0], [1.0, 1.0, 0.0, 1.0]],
   "tags": [0, 1, 0, 1], "polygons": [[0, 1, 3, 2]], "statics": {"translationX": 2.0}}]},
 "selection": [["model", "mesh"]]}
]=])
# Loading an empty scene at the end cleans the operators up, as closing the scene would.
file(WRITE "${WORK_DIR}/empty.json" "{}")
file(WRITE "${WORK_DIR}/mesh_operators.json" "{\"description\": \"mesh operators over a save and reload\",
 \"steps\": [
  {\"do\": \"load\", \"scene\": \"tagged_mesh.json\"},
  {\"do\": \"apply\", \"effect\": \"${SOURCE_DIR}/tests/effects/PinMarked.json\", \"library\": \"ZR_PinMark\", \"arguments\": [\"mesh\"]},
  {\"do\": \"apply\", \"effect\": \"${SOURCE_DIR}/tests/effects/Mrf.json\", \"library\": \"ZR_MeshRefresh\", \"arguments\": [\"mesh\"]},
  {\"do\": \"go_to_frame\", \"frame\": 2},
  {\"do\": \"save\", \"scene\": \"marked.json\"},
  {\"do\": \"load\", \"scene\": \"marked.json\"},
  {\"do\": \"go_to_frame\", \"frame\": 3},
  {\"do\": \"print_scene\"},
  {\"do\": \"load\", \"scene\": \"empty.json\"}]}
")

include(${SOURCE_DIR}/tests/host_sim/zrhost_run.cmake)
run_zrhost(mesh_operators.json --out "${WORK_DIR}")
if(NOT rc EQUAL 0)
  message(SEND_ERROR "zrhost exited ${rc}\n  stdout:\n${out}\n  stderr:\n${err}")
endif()
expect_texts("zrhost output" "${out}" "initPinMarked returned 0" "initMrf returned 0" "updates at frame 2 returned 0"
             "updates at frame 3 returned 0" "[status 1] Name: ZR_MeshRefresh, Module: Model, Version: 1.00"
             "\"TagNull\" type 0")
# After the reload the saved cubes are gone and the update has made one per tagged vertex again.
string(REGEX MATCHALL "\"TagCube\" type 4 parent \"TagNull\"" cubes "${out}")
list(LENGTH cubes count)
if(NOT count EQUAL 2)
  message(SEND_ERROR "expected 2 cubes under the TagNull after the reload, found ${count}\n${out}")
endif()
