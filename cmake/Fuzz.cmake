# The fuzz target for reading a scenario file: libFuzzer with the address and undefined-behaviour
# sanitizers, built by clang (tools/fuzz.sh configures it).
set(FUZZ_OPTIONS -m32 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
  -fno-sanitize-recover=all)
add_executable(velkarn_scenario_fuzz tests/fuzz/ScenarioReaderFuzz.cpp tests/fuzz/SecondReading.cpp
  ${SCENARIO_READER_SOURCES})
target_include_directories(velkarn_scenario_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(velkarn_scenario_fuzz PRIVATE ${FUZZ_OPTIONS})
target_link_options(velkarn_scenario_fuzz PRIVATE ${FUZZ_OPTIONS})
# The other parser's own code is no part of what is fuzzed, and trips the behaviour checks.
set_source_files_properties(tests/fuzz/SecondReading.cpp PROPERTIES COMPILE_OPTIONS
  -fno-sanitize=undefined)
