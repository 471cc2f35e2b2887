# The sample script of the camera cuts through zrhost, as the README tells a user to run it: three
# cuts added, timed and played frame by frame, the scene saved and loaded back with its cuts.
# Run by ctest as: cmake -DZRHOST=... -DEMULATOR=... -DSOURCE_DIR=... -DWORK_DIR=... -P zrhost_cuts_test.cmake
cmake_minimum_required(VERSION 3.25)

# The script reads its effect from ../tests/effects and loads the scene it saved from out/, beside
# itself: the same layout as the source tree, in a directory of its own.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/samples" "${WORK_DIR}/tests/effects")
file(COPY "${SOURCE_DIR}/samples/camera_cuts.json" "${SOURCE_DIR}/samples/sample.json"
     DESTINATION "${WORK_DIR}/samples")
file(COPY "${SOURCE_DIR}/tests/effects/ShotSplice.json" DESTINATION "${WORK_DIR}/tests/effects")

include(${SOURCE_DIR}/tests/host_sim/zrhost_run.cmake)
run_zrhost("${WORK_DIR}/samples/camera_cuts.json")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "camera cuts sample exited ${rc}\n  stdout:\n${out}\n  stderr:\n${err}")
endif()
# Paths print as the program sees them (drive letters and backslashes under the emulator).
if(NOT out MATCHES "loaded [^\n]*out[/\\]camera_cuts_saved\.json")
  message(SEND_ERROR "camera cuts sample does not load its saved scene again\n  stdout:\n${out}")
endif()
expect_texts("camera cuts sample" "${out}" "setupShotSplice returned 0" "press item 21 returned 0"
             "close ok: initShotSplice returned 0" "updates at frame 33 returned 0" "updates at frame 20 returned 0"
             "end: cleanupShotSplice returned 0")
# The banner comes twice: at setup, and in the init that rebuilds the cuts from the loaded scene.
string(REGEX MATCHALL "Name: ZR_ShotSplice, Module: Motion, Version: 2\\.00" banners "${out}")
list(LENGTH banners banner_count)
if(NOT banner_count EQUAL 2)
  message(SEND_ERROR "camera cuts sample shows the banner ${banner_count} times, expected 2\n  stdout:\n${out}")
endif()
# The reloaded scene still holds every cut's proxy, the renamed one among them.
file(READ "${WORK_DIR}/samples/out/camera_cuts_reloaded.json" reloaded)
expect_texts("the reloaded sample scene" "${reloaded}" "\"name\": \"Camera   1_\"" "\"name\": \"Close up\""
             "\"name\": \"Close up_int\"" "\"name\": \"Close up_null\"" "\"name\": \"Camera   3__null\"")
