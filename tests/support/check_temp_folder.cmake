# Runs test binaries with TMPDIR set to an empty folder of their own and
# checks that each leaves it empty.
#   OUT: the scratch folder; RUNS: "binary|gtest filter" entries, comma-separated
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/tmp")
set(ENV{TMPDIR} "${OUT}/tmp")
string(REPLACE "," ";" runs "${RUNS}")
foreach(run ${runs})
  string(REPLACE "|" ";" parts "${run}")
  list(GET parts 0 binary)
  list(GET parts 1 filter)
  get_filename_component(name "${binary}" NAME)
  execute_process(COMMAND "${binary}" "--gtest_filter=${filter}" WORKING_DIRECTORY "${OUT}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} --gtest_filter=${filter} failed (${rc}):\n${out}\n${err}")
  endif()
  file(GLOB left RELATIVE "${OUT}/tmp" "${OUT}/tmp/*" "${OUT}/tmp/.*")
  if(left)
    message(FATAL_ERROR "${name} --gtest_filter=${filter} left in the temporary folder: ${left}")
  endif()
  message(STATUS "${name} --gtest_filter=${filter}: nothing left")
endforeach()
file(REMOVE_RECURSE "${OUT}")
