# Runs the runner headless with a script whose pictures cannot be written (CASE
# names why) and checks that it says so for each and exits with a failure.
#   RUNNER, OUT: the runner and a scratch folder
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(shots "${OUT}/shots")
set(name "hub.png")
if(CASE MATCHES "Folder")
  # A folder below a plain file can be neither made nor written, for any user.
  file(WRITE "${OUT}/plain" "a file\n")
  set(shots "${OUT}/plain/shots")
else()
  # Longer than any file system takes for one name.
  string(REPEAT "x" 300 long)
  set(name "${long}.png")
endif()
file(WRITE "${OUT}/shots.script" "0.5 shot ${name}\n1.0 shot ${name}\n")
execute_process(COMMAND "${RUNNER}" --headless --seed 3 --data-dir "${OUT}/data" --script "${OUT}/shots.script"
                        --shots "${shots}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${OUT}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the runner wrote no picture, yet exited 0:\n${out}\n${err}")
endif()
string(REGEX MATCHALL "cannot write" said "${err}")
list(LENGTH said times)
if(NOT times EQUAL 2)
  message(FATAL_ERROR "expected one error line per picture, got ${times}:\n${err}")
endif()
string(FIND "${err}" "2 of 2 screenshots were not written" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the run does not end with the count of pictures lost:\n${err}")
endif()
message(STATUS "exit ${rc}\n${err}")
