# The pivot switcher through zrhost, as a user scripts it: each mode rigged, saved and loaded again.
# Run by ctest as: cmake -DZRHOST=... -DEMULATOR=... -DSOURCE_DIR=... -DWORK_DIR=... -P zrhost_pivot_test.cmake
cmake_minimum_required(VERSION 3.25)

# The job reads its effect from ../effects and loads the scenes it saved from out/, beside itself.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/job" "${WORK_DIR}/effects")
file(COPY "${SOURCE_DIR}/tests/pivot_switcher/pivot_job.json" "${SOURCE_DIR}/tests/pivot_switcher/pivot_scene.json"
     DESTINATION "${WORK_DIR}/job")
file(COPY "${SOURCE_DIR}/tests/effects/ZR_PivotDrift.json" DESTINATION "${WORK_DIR}/effects")

include(${SOURCE_DIR}/tests/host_sim/zrhost_run.cmake)
run_zrhost("${WORK_DIR}/job/pivot_job.json")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pivot job exited ${rc}\n  stdout:\n${out}\n  stderr:\n${err}")
endif()
# Paths print as the program sees them (drive letters and backslashes under the emulator).
foreach(saved pivot_still pivot_active pivot_plot)
  if(NOT out MATCHES "loaded [^\n]*out[/\\]${saved}\.json")
    message(SEND_ERROR "pivot job does not load ${saved}.json again\n  stdout:\n${out}")
  endif()
endforeach()
expect_texts("pivot job" "${out}" "close ok: initZR_PivotDrift returned 0" "curve callbacks of Parent returned 0"
             "[status 1] Recalculating position..." "updates at frame 35 returned 0"
             "relation 3 type 111: model 1 -> model 6, active 1" "relation 6 type 111: model 2 -> model 6, active 0"
             "end: cleanupZR_PivotDrift returned 0")
