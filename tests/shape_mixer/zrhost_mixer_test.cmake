# The shape mixer through zrhost, as a user's script drives it: setup to the edit dialog, the shape
# list editor's popup and a shape deleted outside the effect, saved; the saved scene reloaded
# (init for a loaded scene) and saved again gives the same file.
# Run by ctest as: cmake -DZRHOST=... -DEMULATOR=... -DSOURCE_DIR=... -DWORK_DIR=... -P zrhost_mixer_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

include(${SOURCE_DIR}/tests/host_sim/zrhost_run.cmake)

run_zrhost("${SOURCE_DIR}/samples/mixer_job.json" --out "${WORK_DIR}")
if(NOT rc EQUAL 0)
  message(SEND_ERROR "mixer job: exit ${rc}\n${out}\n${err}")
endif()
expect_texts("mixer job" "${out}" "[status 1] Model Ref is the reference model" "setupBdk returned 0" "editBdk returned 0"
             "press item 435 returned 0" "press item 19 returned 0" "deleted shape 1 of Ref" "saved mixer_saved.json"
             "shapeWeight2: curve")
string(FIND "${out}" "Bad Result" at)
if(NOT at EQUAL -1)
  message(SEND_ERROR "mixer job shows a failure:\n${out}")
endif()

file(WRITE "${WORK_DIR}/reload.json"
     "{\"steps\": [{\"do\": \"load\", \"scene\": \"mixer_saved.json\"}, {\"do\": \"save\", \"scene\": \"mixer_reloaded.json\"}]}")
run_zrhost("${WORK_DIR}/reload.json" --out "${WORK_DIR}")
if(NOT rc EQUAL 0)
  message(SEND_ERROR "reload: exit ${rc}\n${out}\n${err}")
endif()
file(READ "${WORK_DIR}/mixer_saved.json" first)
file(READ "${WORK_DIR}/mixer_reloaded.json" second)
if(NOT first STREQUAL second)
  message(SEND_ERROR "the reloaded scene saves differently:\n--- saved\n${first}\n--- reloaded\n${second}")
endif()
