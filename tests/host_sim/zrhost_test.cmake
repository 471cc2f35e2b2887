# zrhost as a user meets it: bad input ends with a message naming the file and a non-zero exit,
# the sample scene prints, and the main job runs the save and load effects on it.
# Run by ctest as: cmake -DZRHOST=... -DEMULATOR=... -DSOURCE_DIR=... -DWORK_DIR=...
#                        -DWITH_KEYFRAME_KIT=ON|OFF -P zrhost_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

include(${CMAKE_CURRENT_LIST_DIR}/zrhost_run.cmake)

# expect(<label> <condition...>): the condition as if() reads it.
function(expect label)
  if(NOT (${ARGN}))
    message(SEND_ERROR "${label}\n  exit: ${rc}\n  stdout:\n${out}\n  stderr:\n${err}")
  endif()
endfunction()

# expect_refused(<label> <text expected on stderr> <arguments...>): a non-zero exit and the text.
macro(expect_refused label expected_text)
  run_zrhost(${ARGN})
  if(rc EQUAL 0)
    message(SEND_ERROR "${label}: exit 0, expected a failure\n${out}")
  endif()
  expect_texts("${label}: stderr" "${err}" "${expected_text}")
endmacro()

file(WRITE "${WORK_DIR}/broken.json" "{\"steps\": [\n")
file(WRITE "${WORK_DIR}/broken_scene.json" "{\"elements\": {\"model\": [{\"name\": 1}]}}")
file(WRITE "${WORK_DIR}/loads_broken.json" "{\"steps\": [{\"do\": \"load\", \"scene\": \"broken_scene.json\"}]}")
file(WRITE "${WORK_DIR}/unknown_action.json" "{\"steps\": [{\"do\": \"dance\"}]}")
file(WRITE "${WORK_DIR}/no_effect.json" "{\"steps\": [{\"do\": \"close\", \"button\": \"ok\"}]}")

expect_refused("missing script" "missing_script.json: cannot open file" missing_script.json)
expect_refused("script not JSON" "broken.json: invalid JSON" broken.json)
expect_refused("scene not valid" "broken_scene.json: elements.model[0].name: expected a string" loads_broken.json)
expect_refused("unknown action" "unknown_action.json: steps[0].do: unknown action 'dance'" unknown_action.json)
expect_refused("dialog action before apply" "no_effect.json: steps[0]: no effect has been applied yet" no_effect.json)
expect_refused("missing scene to print" "absent.json: cannot open file" --print-scene absent.json)
expect_refused("no arguments" "usage:")

run_zrhost(--print-scene "${SOURCE_DIR}/samples/sample.json")
expect("print-scene exits 0" rc EQUAL 0)
expect_texts("print-scene" "${out}" "light 1 \"spot1\" type 2" "model 3 \"hand\" type 0 parent \"arm\""
             "cameraPositionX: curve" "activation: curve" "play control 1..48 at 24 frames per second")

if(WITH_KEYFRAME_KIT)
  run_zrhost("${SOURCE_DIR}/samples/main_job.json" --out "${WORK_DIR}/main_job")
  expect("main job exits 0" rc EQUAL 0)
  expect_texts("main job" "${out}" "[status 1] Animation saved" "close ok: initSaveAnim returned 0"
               "ZR_SaveLoadAnimation Version 1.00" "[status 1] 4 match(es) out of 4 elements selected"
               "[status 1] Animation imported" "close ok: initLoadAnim returned 0" "saved sample_loaded.json")
  run_zrhost(--print-scene "${WORK_DIR}/main_job/sample_loaded.json")
  expect("the main job's scene loads again" rc EQUAL 0)
endif()
