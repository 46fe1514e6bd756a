# Configures and builds the fuzz tree with clang, then runs every target for
# a few seconds on a corpus seeded from the real assets and screen scripts.
# Variables: CLANGXX, CLANG, SOURCE_DIR, WORK_DIR, ASSET_DIR, TARGETS, SECONDS.
set(tree "${WORK_DIR}/build")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${tree}" -G Ninja
          -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_C_COMPILER=${CLANG} -DCMAKE_BUILD_TYPE=RelWithDebInfo
          -DOMBREL_FUZZ=ON -DOMBREL_BUILD_TESTS=ON -DOMBREL_BUILD_BENCH=OFF
  OUTPUT_QUIET RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring the fuzz tree with ${CLANGXX} failed")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${tree}" --target fuzz_all RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building the fuzz targets failed")
endif()

# Seeds of each target.
set(seeds_settings_store "${SOURCE_DIR}/scripts/screens/*.plist")
set(seeds_popit_positions "${ASSET_DIR}/popit_positions.txt")
set(seeds_particle "${ASSET_DIR}/*Par*.plist" "${ASSET_DIR}/*par*.plist" "${ASSET_DIR}/*lihua*.plist")
set(seeds_script "${SOURCE_DIR}/scripts/screens/*.script" "${SOURCE_DIR}/tests/desktop/*.script")
set(seeds_options "")
set(seeds_level_record "${SOURCE_DIR}/tests/fuzz/corpus/level_record/*.plist")
set(seeds_shape_file "${SOURCE_DIR}/tests/fuzz/corpus/shape_file/*.plist")
set(seeds_wood_geometry "")
set(seeds_store_values "${SOURCE_DIR}/tests/fuzz/corpus/store_values/*.bin")
set(seeds_asset_files "${ASSET_DIR}/PoetsenOne-Regular.ttf" "${ASSET_DIR}/HexaSort_HintBtn*.png"
    "${ASSET_DIR}/1_1.png" "${ASSET_DIR}/sfx-pop3.mp3" "${ASSET_DIR}/HexaSort_click.mp3")

foreach(t ${TARGETS})
  set(corpus "${WORK_DIR}/corpus/${t}")
  file(MAKE_DIRECTORY "${corpus}")
  foreach(pattern ${seeds_${t}})
    file(GLOB found ${pattern})
    if(found)
      file(COPY ${found} DESTINATION "${corpus}")
    endif()
  endforeach()
  message(STATUS "fuzzing ${t} for ${SECONDS} s")
  execute_process(
    COMMAND "${tree}/tests/fuzz/${t}_fuzzer" -max_total_time=${SECONDS} -rss_limit_mb=2048 -max_len=65536
            -print_final_stats=1 "${corpus}"
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE ran OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${err}")
  message(STATUS "${t}: ${runs}")
  if(NOT ran EQUAL 0)
    string(LENGTH "${err}" n)
    if(n GREATER 6000)
      math(EXPR from "${n} - 6000")
      string(SUBSTRING "${err}" ${from} 6000 err)
    endif()
    message(FATAL_ERROR "the ${t} fuzzer found a failing input (see crash-* in ${WORK_DIR}):\n${err}")
  endif()
endforeach()
