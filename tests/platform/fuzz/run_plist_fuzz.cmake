# Builds the property-list fuzzer with clang and runs it for a few seconds.
# Variables: CLANGXX, SOURCE_DIR, WORK_DIR, SECONDS.
file(MAKE_DIRECTORY "${WORK_DIR}/corpus")
file(GLOB seeds "${SOURCE_DIR}/tests/platform/fuzz/corpus/*")
file(COPY ${seeds} DESTINATION "${WORK_DIR}/corpus")
set(src "${SOURCE_DIR}/engine/core/io")
execute_process(
  COMMAND "${CLANGXX}" -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
          -I "${SOURCE_DIR}"
          "${SOURCE_DIR}/tests/platform/fuzz/plist_fuzzer.cpp"
          "${src}/PropertyList.cpp" "${src}/Value.cpp" "${SOURCE_DIR}/engine/core/Log.cpp"
          -lpugixml -o "${WORK_DIR}/plist_fuzzer"
  RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building the fuzzer with ${CLANGXX} failed")
endif()
execute_process(
  COMMAND "${WORK_DIR}/plist_fuzzer" -max_total_time=${SECONDS} -rss_limit_mb=2048 -max_len=8192
          "-dict=${SOURCE_DIR}/tests/platform/fuzz/plist.dict" -print_final_stats=1 "${WORK_DIR}/corpus"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE ran)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a failing input (see crash-* in ${WORK_DIR})")
endif()
