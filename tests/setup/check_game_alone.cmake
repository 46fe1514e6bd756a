# Configures a scratch tree of the game alone with every package of the
# tests, the benchmarks and the fuzz runs hidden: a find_package, find_program
# or pkg-config query for one of them fails the configure, and their folders
# are ignored by every other search. Then compiles the sources that use the
# JNI header, which the game alone takes from another package than the tests.
#   SOURCE: the checkout; WORK: a scratch folder; GENERATOR, CXX, CC: as the build's
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# What the test packages are found by.
set(hidden_packages GTest GMock benchmark JNI Java X11)
set(hidden_programs clang++-14 clang-14 clang++ Xvfb javac java)
# The folders a search would meet them in (an ignored folder is skipped whole).
file(GLOB jdk_dirs LIST_DIRECTORIES true /usr/lib/jvm/* /usr/lib/jvm/*/include /usr/lib/jvm/*/include/linux
     /usr/lib/jvm/*/bin /usr/lib/jvm/*/lib /usr/lib/jvm/*/lib/server)
set(hidden_paths /usr/lib/jvm ${jdk_dirs} /usr/include/gtest /usr/include/gmock /usr/include/benchmark
    /usr/lib/llvm-14 /usr/lib/llvm-14/bin)

string(REPLACE ";" " " packages "${hidden_packages}")
string(REPLACE ";" " " programs "${hidden_programs}")
file(WRITE "${WORK}/hide.cmake" "
# Loaded before the project: every query for a test package stops the configure.
macro(find_package name)
  if(\"\${name}\" IN_LIST _ombrel_hidden)
    message(FATAL_ERROR \"the game alone asked for the test package \${name}\")
  endif()
  _find_package(\${ARGV})
endmacro()
macro(find_program var)
  foreach(_ombrel_arg \${ARGN})
    if(\"\${_ombrel_arg}\" IN_LIST _ombrel_hidden_programs)
      message(FATAL_ERROR \"the game alone looked for the test program \${_ombrel_arg}\")
    endif()
  endforeach()
  _find_program(\${var} \${ARGN})
endmacro()
set(_ombrel_hidden ${packages})
set(_ombrel_hidden_programs ${programs})
")
file(WRITE "${WORK}/pkg-config" "#!/bin/sh
# pkg-config, but a query for a test package's module is refused and noted.
for a in \"$@\"; do
  case \"$a\" in
    *libplist*|*gtest*|*gmock*|*benchmark*|*xtst*) echo \"$a\" >> \"${WORK}/refused-modules\"; exit 1 ;;
  esac
done
exec /usr/bin/pkg-config \"$@\"
")
file(CHMOD "${WORK}/pkg-config" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(disabled "")
foreach(p ${hidden_packages})
  list(APPEND disabled "-DCMAKE_DISABLE_FIND_PACKAGE_${p}=ON")
endforeach()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/tree" -G "${GENERATOR}"
          "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_C_COMPILER=${CC}"
          -DOMBREL_BUILD_TESTS=OFF -DOMBREL_BUILD_BENCH=OFF
          "-DCMAKE_PROJECT_TOP_LEVEL_INCLUDES=${WORK}/hide.cmake"
          "-DPKG_CONFIG_EXECUTABLE=${WORK}/pkg-config"
          "-DCMAKE_IGNORE_PATH=${hidden_paths}" ${disabled}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game alone does not configure without the test packages:\n${out}\n${err}")
endif()
if(EXISTS "${WORK}/refused-modules")
  file(READ "${WORK}/refused-modules" refused)
  message(FATAL_ERROR "the game alone asked pkg-config for test modules:\n${refused}")
endif()
# Nothing of them made it into the cache either.
file(STRINGS "${WORK}/tree/CMakeCache.txt" found REGEX "^(GTest|GMock|benchmark|JNI|JAVA|Java|X11|PLIST|XVFB|OMBREL_FUZZ_CLANG)[A-Za-z0-9_]*:")
if(found)
  message(FATAL_ERROR "the game alone's cache holds test packages:\n${found}")
endif()

# The sources that use the JNI header, compiled (not linked) with the
# scratch tree's own compile commands.
file(READ "${WORK}/tree/compile_commands.json" commands)
string(JSON entries LENGTH "${commands}")
math(EXPR last "${entries} - 1")
set(compiled "")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  string(JSON dir GET "${commands}" ${i} directory)
  string(JSON command GET "${commands}" ${i} command)
  file(RELATIVE_PATH s "${SOURCE}" "${file}")
  if(NOT s MATCHES "^(engine|Classes|desktop)/")
    continue()
  endif()
  file(STRINGS "${file}" uses REGEX "#include [<\"](jni\\.h|engine/platform/Jni\\.h|shell/AppDelegate\\.h)[>\"]")
  if(NOT uses)
    continue()
  endif()
  separate_arguments(argv UNIX_COMMAND "${command}")
  execute_process(COMMAND ${argv} WORKING_DIRECTORY "${dir}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${s} does not compile with the game alone's JNI header:\n${out}\n${err}")
  endif()
  list(APPEND compiled "${s}")
endforeach()
list(LENGTH compiled count)
if(count LESS 4)
  message(FATAL_ERROR "only ${count} sources use the JNI header: ${compiled}")
endif()
message(STATUS "configured without the test packages; compiled ${compiled}")
file(REMOVE_RECURSE "${WORK}")
