# Starts the runner as a player does (no --headless) where no display can be
# opened: it says which display it tried and why on its one fallback line,
# runs headless, writes its pictures and exits 0, and nothing else on the
# terminal complains (no runtime-folder error of the video or audio layers).
#   RUNNER, OUT: the runner and a scratch folder; DISPLAY_NAME: DISPLAY ("" unsets it);
#   EXPECT: what the fallback line says in its brackets
file(REMOVE_RECURSE "${OUT}")
set(env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=XDG_RUNTIME_DIR --unset=SDL_VIDEODRIVER
        --unset=SDL_AUDIODRIVER)
if(DISPLAY_NAME)
  list(APPEND env "DISPLAY=${DISPLAY_NAME}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${env} "${RUNNER}" --data-dir "${OUT}/data"
                TIMEOUT 120 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fallback run failed (${rc}):\n${out}\n${err}")
endif()
set(line "ombrel: no display available (${EXPECT}); running headless instead (a screenshot every 2 s in ${OUT}/data/screens)\n")
if(NOT err STREQUAL line)
  message(FATAL_ERROR "expected the one line\n${line}on stderr, got:\n${err}")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/summary_only.cmake")
ombrel_expect_summary_only("${out}" "the fallback run")
if(NOT out MATCHES "^ombrel: 10.00 s of game time in [^\n]*, 5 of 601 frames drawn\n$")
  message(FATAL_ERROR "the fallback run is not 10 s with a picture every 2 s:\n${out}")
endif()
if(NOT EXISTS "${OUT}/data/screens/at-10s.png")
  message(FATAL_ERROR "the fallback run left no pictures in ${OUT}/data/screens")
endif()
file(REMOVE_RECURSE "${OUT}")
