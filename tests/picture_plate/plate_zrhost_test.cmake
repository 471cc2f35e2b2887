# The picture plate in the headless host, loaded as the host loads the deliverable, over a real
# folder of pictures: applied through its dialog, evaluated, saved, reloaded and evaluated again;
# then reloaded once its pictures are gone, which drops the operator with its message and keeps
# its grid and texture.
# Run by ctest as: cmake -DZRHOST=... -DEMULATOR=... -DSOURCE_DIR=... -DWORK_DIR=... -P plate_zrhost_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/out/shots")
foreach(n 0001 0002 0003 0004 0005 0006 0007 0008 0009 0010)
  file(WRITE "${WORK_DIR}/out/shots/plate.${n}.pic" "pic")
endforeach()

file(WRITE "${WORK_DIR}/camera.json" "{\"elements\": {\"camera\": [{\"name\": \"cam\"}]}}\n")
set(effect "${SOURCE_DIR}/tests/effects/PlateHold.json")
file(WRITE "${WORK_DIR}/plate_job.json" "{\"description\": \"picture plate through a reload\", \"steps\": [
  {\"do\": \"load\", \"scene\": \"camera.json\"},
  {\"do\": \"apply\", \"effect\": \"${effect}\", \"library\": \"ZR_PlateHold\", \"arguments\": [\"cam\"]},
  {\"do\": \"set_item\", \"item\": 13, \"value\": \"shots/plate.0001.pic\"},
  {\"do\": \"press\", \"item\": 24},
  {\"do\": \"set_item\", \"item\": 22, \"value\": 2},
  {\"do\": \"set_item\", \"item\": 30, \"value\": 4.0},
  {\"do\": \"press\", \"item\": 1},
  {\"do\": \"close\", \"button\": \"ok\"},
  {\"do\": \"go_to_frame\", \"frame\": 3},
  {\"do\": \"save\", \"scene\": \"plate_frame3.json\"},
  {\"do\": \"load\", \"scene\": \"out/plate_frame3.json\"},
  {\"do\": \"go_to_frame\", \"frame\": 4},
  {\"do\": \"save\", \"scene\": \"plate_reloaded.json\"}]}
")
file(WRITE "${WORK_DIR}/plate_gone.json" "{\"steps\": [{\"do\": \"load\", \"scene\": \"out/plate_reloaded.json\"},
  {\"do\": \"save\", \"scene\": \"plate_dropped.json\"}]}\n")

include(${SOURCE_DIR}/tests/host_sim/zrhost_run.cmake)
run_zrhost("${WORK_DIR}/plate_job.json" --out "${WORK_DIR}/out")
if(NOT rc EQUAL 0)
  message(SEND_ERROR "the plate job failed\n  exit: ${rc}\n  stdout:\n${out}\n  stderr:\n${err}")
endif()
expect_texts("the banner" "${out}" "[status 1] Name: ZR_PlateHold, Module: Motion, Version: 1.10")
file(READ "${WORK_DIR}/out/plate_frame3.json" frame3)
expect_texts("frame 3 shows picture 5" "${frame3}" "\"pictureName\": \"shots/plate.0005.pic\"")
expect_texts("the grid is named" "${frame3}" "\"PlateHoldPanel\"")
file(READ "${WORK_DIR}/out/plate_reloaded.json" reloaded)
expect_texts("after the reload frame 4 shows picture 7" "${reloaded}" "\"pictureName\": \"shots/plate.0007.pic\"")
expect_texts("the reloaded plate is still an operator" "${reloaded}" "\"effect\": \"PlateHold\"")

file(REMOVE_RECURSE "${WORK_DIR}/out/shots")
run_zrhost("${WORK_DIR}/plate_gone.json" --out "${WORK_DIR}/out")
expect_texts("the reload without pictures" "${out}" "[status 3] Invalid filename!")
file(READ "${WORK_DIR}/out/plate_dropped.json" dropped)
string(FIND "${dropped}" "\"operators\"" at)
if(NOT at EQUAL -1)
  message(SEND_ERROR "the plate whose pictures are gone is still an operator:\n${dropped}")
endif()
expect_texts("its grid stays in the scene" "${dropped}" "\"PlateHoldPanel\"")
