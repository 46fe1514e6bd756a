# Runs the runner headless with a script, then checks its output and the
# screenshots it wrote (PNG files of the default 1080 x 1920 frame's shape,
# scaled to 576 x 1024).
#   RUNNER, SCRIPT, OUT: the runner, the script, a scratch folder
#   SHOTS: screenshot names that must exist; EXPECT: texts the output must hold
#   QUIET: run without --verbose; the output is then the closing summary line
#          alone, with no debug or info line of the game
file(REMOVE_RECURSE "${OUT}")
set(verbose --verbose)
if(QUIET)
  set(verbose "")
endif()
execute_process(COMMAND "${RUNNER}" --headless --seed 3 --data-dir "${OUT}/data" --script "${SCRIPT}"
                        --shots "${OUT}/shots" ${verbose}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "runner failed (${rc}):\n${out}\n${err}")
endif()
foreach(name ${SHOTS})
  set(f "${OUT}/shots/${name}")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "no screenshot ${name}:\n${out}\n${err}")
  endif()
  file(READ "${f}" head LIMIT 24 HEX)
  # signature, then IHDR width 0x240 (576) and height 0x400 (1024)
  if(NOT head MATCHES "^89504e470d0a1a0a0000000d494844520000024000000400")
    message(FATAL_ERROR "${name} is not a 576 x 1024 PNG: ${head}")
  endif()
endforeach()
foreach(seen ${EXPECT})
  string(FIND "${out}" "${seen}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${seen}\" in the runner's output:\n${out}")
  endif()
endforeach()
if(QUIET)
  include("${CMAKE_CURRENT_LIST_DIR}/summary_only.cmake")
  ombrel_expect_summary_only("${out}" "a quiet run")
  if(err MATCHES "(^|\n)[DIV]/")
    message(FATAL_ERROR "a quiet run printed the game's debug or info lines:\n${err}")
  endif()
endif()
message(STATUS "${out}${err}")
