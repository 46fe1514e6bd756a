# One case of the include-rule check: copies the fixture tree (or the sources
# of the project with its own rules), appends a line to one of its files (or
# to its rules), runs the check and compares.
# Variables: CHECK (the checker script), TREE (the fixture) or SOURCE (the
# project), WORK, EXPECT (pass or fail), optional FILE + LINE (a line added to
# that file of the tree, which may be a new one), RULE (a line added to the
# rules) and MESSAGE (a regex the check's output must match).
file(REMOVE_RECURSE "${WORK}")
if(DEFINED SOURCE)
  # The sources of every top folder a rule names, and the rules.
  set(rules "${WORK}/cmake/include-rules.txt")
  file(STRINGS "${SOURCE}/cmake/include-rules.txt" lines REGEX "^[ \t]*[^ \t#@]+[ \t]*->")
  set(tops "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*([^/ \t]+)/")
      list(APPEND tops "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES tops)
  foreach(top IN LISTS tops)
    file(COPY "${SOURCE}/${top}" DESTINATION "${WORK}" FILES_MATCHING
      PATTERN "*.h" PATTERN "*.hh" PATTERN "*.hpp" PATTERN "*.c" PATTERN "*.cc" PATTERN "*.cpp" PATTERN "*.inl")
  endforeach()
  file(COPY "${SOURCE}/cmake/include-rules.txt" DESTINATION "${WORK}/cmake")
else()
  file(COPY "${TREE}/" DESTINATION "${WORK}")
  set(rules "${WORK}/rules.txt")
endif()
if(DEFINED FILE)
  file(APPEND "${WORK}/${FILE}" "${LINE}\n")
endif()
if(DEFINED RULE)
  file(APPEND "${rules}" "${RULE}\n")
endif()
set(stamp "${WORK}.stamp")
file(REMOVE "${stamp}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" "-DROOT=${WORK}" "-DRULES=${rules}" "-DSTAMP=${stamp}" -P "${CHECK}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
# Line breaks of the message would split a match across them.
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
if(EXPECT STREQUAL "pass")
  if(NOT rc EQUAL 0 OR NOT EXISTS "${stamp}")
    message(FATAL_ERROR "the check refused a tree that keeps its rules:\n${out}")
  endif()
else()
  if(rc EQUAL 0)
    message(FATAL_ERROR "the check passed a tree that breaks its rules:\n${out}")
  endif()
  if(EXISTS "${stamp}")
    message(FATAL_ERROR "the check failed but still marked the tree as checked")
  endif()
endif()
if(DEFINED MESSAGE AND NOT flat MATCHES "${MESSAGE}")
  message(FATAL_ERROR "the check's output does not say \"${MESSAGE}\":\n${out}")
endif()
