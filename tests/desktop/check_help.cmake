# The runner's --help says what the program is, its controls, where progress
# is kept and its options; --version prints one line; a bad option points to
# --help.   RUNNER: the runner
execute_process(COMMAND "${RUNNER}" --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "--help failed (${rc}):\n${out}\n${err}")
endif()
set(said
  "^ombrel: the Ombrel phone game [^\n]+\n\n"
  "the mouse is the finger" "Escape or Backspace is the phone's back key"
  "minimising the window sends the game\nto the background" "closing the window leaves the game"
  "Progress is kept in \\$XDG_DATA_HOME/ombrel \\(~/.local/share/ombrel"
  "\n  --frame WxH " "\n  --data-dir DIR " "\n  --verbose " "\n  --version " "\n  --help ")
foreach(s ${said})
  if(NOT out MATCHES "${s}")
    message(FATAL_ERROR "--help does not say \"${s}\":\n${out}")
  endif()
endforeach()
execute_process(COMMAND "${RUNNER}" --version RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^ombrel [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "--version printed something else (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND "${RUNNER}" --bogus RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err STREQUAL "ombrel: unknown option \"--bogus\" (ombrel --help lists the options)\n")
  message(FATAL_ERROR "a bad option got (${rc}):\n${out}\n${err}")
endif()
