# Native i686 Linux: the plugin's logic against the in-process simulated game, under the sanitizers.
# The benchmark build (VK_BENCH) measures optimised code without the sanitizers, generated as the
# DLL's is: not position-independent, arguments stored rather than pushed. The race build
# (VK_SANITIZE off, tools/race-check.sh) runs the tests under valgrind's race detectors instead;
# the fuzzing build (VK_FUZZ, with clang) builds only the fuzz target.
option(VK_BENCH "Build the benchmarks instead of the tests" OFF)
option(VK_SANITIZE "Build the tests with AddressSanitizer and UBSan" ON)
option(VK_FUZZ "Build the fuzz target instead of the tests" OFF)
if(VK_FUZZ)
  include(cmake/Fuzz.cmake)
  return()
endif()
# The code under test is optimised as it runs; the tests' own code is not: the sanitizers check
# it all the same, and optimising GoogleTest's expanded assertions took most of the build's time.
set(TESTED_OPTIMIZE -O1)
set(TEST_CODE_OPTIMIZE -O0)
# How this tree builds its code, as options the targets link (TREE_OPTIONS): 32-bit code with
# debug information, and then the sanitizers (the native tree), the race detectors' annotations
# (the race tree), or code generated as the DLL's (the benchmarks).
add_library(velkarn_i686 INTERFACE)
target_compile_options(velkarn_i686 INTERFACE -m32 -g)
target_link_options(velkarn_i686 INTERFACE -m32)
target_link_directories(velkarn_i686 INTERFACE /usr/lib/i386-linux-gnu)
if(VK_BENCH)
  set(TESTED_OPTIMIZE -O2)
  add_library(velkarn_dll_codegen INTERFACE)
  target_compile_options(velkarn_dll_codegen INTERFACE -fno-pie -maccumulate-outgoing-args)
  target_link_options(velkarn_dll_codegen INTERFACE -no-pie)
  set(TREE_OPTIONS velkarn_dll_codegen)
elseif(NOT VK_SANITIZE)
  add_library(velkarn_race_annotations INTERFACE)
  target_compile_options(velkarn_race_annotations INTERFACE -fno-omit-frame-pointer)
  target_compile_definitions(velkarn_race_annotations INTERFACE VK_RACE_ANNOTATIONS)
  set(TREE_OPTIONS velkarn_race_annotations)
else()
  add_library(velkarn_sanitizers INTERFACE)
  set(SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # clang's check of a call's function type compares the plugin's declarations of the game's
  # functions with the simulated game's own, which keeps its own types by design: the machine
  # code agrees, the C++ types never will.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND SANITIZE -fno-sanitize=function)
  endif()
  target_compile_options(velkarn_sanitizers INTERFACE ${SANITIZE})
  target_link_options(velkarn_sanitizers INTERFACE ${SANITIZE})
  set(TREE_OPTIONS velkarn_sanitizers)
endif()
target_link_libraries(${TREE_OPTIONS} INTERFACE velkarn_i686)
include(cmake/TargetOptions.cmake)
require_target_options(${TREE_OPTIONS} velkarn_plain)

add_library(velkarn_logic STATIC ${PRODUCT_SOURCES})
target_compile_options(velkarn_logic PRIVATE ${TESTED_OPTIMIZE})
target_link_libraries(velkarn_logic PRIVATE ${TREE_OPTIONS})
target_include_directories(velkarn_logic PUBLIC ${CMAKE_SOURCE_DIR})
# The simulated machine's Windows calls stand in for the system's.
target_include_directories(velkarn_logic SYSTEM PUBLIC ${CMAKE_SOURCE_DIR}/sim/native/include)

file(GLOB SIM_NATIVE_SOURCES CONFIGURE_DEPENDS sim/native/*.cpp sim/substitute/*.cpp)
add_library(velkarn_sim STATIC ${SIM_SOURCES} ${SIM_NATIVE_SOURCES})
# The simulated host is no part of what ships: under the sanitizers it is built unoptimised, as
# the tests' own code is; for the race detectors and the benchmarks it is optimised, since their
# runs are long.
if(VK_SANITIZE AND NOT VK_BENCH)
  target_compile_options(velkarn_sim PRIVATE ${TEST_CODE_OPTIMIZE})
else()
  target_compile_options(velkarn_sim PRIVATE ${TESTED_OPTIMIZE})
endif()
target_link_libraries(velkarn_sim PUBLIC velkarn_logic PRIVATE ${TREE_OPTIONS})

if(VK_BENCH)
  include(cmake/Bench.cmake)
  return()
endif()
include(cmake/FolderUnits.cmake)
compile_by_folder(velkarn_sim ${SIM_SOURCES} ${SIM_NATIVE_SOURCES})

file(GLOB_RECURSE NATIVE_TEST_SOURCES CONFIGURE_DEPENDS tests/native/*.cpp)
# The fake game's reference of the combat handler's rules is tested in-process too.
add_executable(velkarn_tests ${NATIVE_TEST_SOURCES} sim/reference/CombatReference.cpp
  sim/reference/CombatReasons.cpp)
target_include_directories(velkarn_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/native)
target_compile_options(velkarn_tests PRIVATE ${TEST_CODE_OPTIMIZE})
# GoogleTest's headers precompiled for the tests' own code only.
target_precompile_headers(velkarn_tests PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
compile_by_folder(velkarn_tests ${NATIVE_TEST_SOURCES}
  ALONE tests/native/events/CombatHandlerTest.cpp)
set_source_files_properties(sim/reference/CombatReference.cpp sim/reference/CombatReasons.cpp
  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
target_link_libraries(velkarn_tests PRIVATE ${TREE_OPTIONS}
  -Wl,--whole-archive velkarn_sim -Wl,--no-whole-archive velkarn_logic gmock gtest gtest_main pthread)

# A run of the native tests; built for the race detectors, it runs under helgrind and under DRD,
# and any report not suppressed (tools/race-check.supp says why each is no race) fails it.
# A lock word left busy makes its waiters wait for ever: a run that hangs fails at its timeout.
# Valgrind runs one thread at a time; handing the turn over fairly (--fair-sched) lets a waiter
# that yields reach the holder sooner, which took a third off the lock's stress cases.
function(add_native_test name)
  if(VK_SANITIZE)
    add_test(NAME ${name} COMMAND velkarn_tests ${ARGN})
    set_tests_properties(${name} PROPERTIES TIMEOUT 120)
    return()
  endif()
  foreach(tool helgrind drd)
    add_test(NAME ${tool}-${name}
      COMMAND valgrind --tool=${tool} -q --error-exitcode=99 --fair-sched=try
        --suppressions=${CMAKE_SOURCE_DIR}/tools/race-check.supp
        $<TARGET_FILE:velkarn_tests> ${ARGN})
    set_tests_properties(${tool}-${name} PROPERTIES TIMEOUT 600)
  endforeach()
endfunction()

# The plugin builds its event name once a process, on the first send: the cases about that first
# send each need a process in which nothing has been sent yet.
set(FIRST_SEND_CASES AfterTheHandleAndOnlyWhenEveryTestPasses FromSeveralThreadsAtOnceBuildsItOnce
  ThatRaisesLeavesTheNameForTheNextSendToBuild ThatRaisesEndsWhatTheSendHoldsInTheUnwind
  ThatRaisesOnOneThreadLetsTheOtherBuildIt)
# The lock's stress cases, the longest under the race detectors, run beside the rest.
add_native_test(native --gtest_filter=-FirstSend.*:DataContract.*:LockStressTest.*)
add_native_test(native-lock-stress --gtest_filter=LockStressTest.*)
foreach(case ${FIRST_SEND_CASES})
  add_native_test(native-first-send-${case} --gtest_filter=FirstSend.${case})
endforeach()
# The race build runs the tests above only, and builds only what they run. The lock's stress
# cases take the longest under the race detectors: they start first.
if(NOT VK_SANITIZE)
  set_tests_properties(drd-native-lock-stress helgrind-native-lock-stress PROPERTIES COST 1000)
  return()
endif()

# The fake game's reading of a scenario file, unoptimised under the sanitizers: optimised under
# them it took four times as long to build, for tests of a few seconds. The fake game itself runs
# it optimised, as built in the Windows tree.
add_library(velkarn_scenario_reader STATIC ${SCENARIO_READER_SOURCES})
compile_by_folder(velkarn_scenario_reader ${SCENARIO_READER_SOURCES})
target_compile_options(velkarn_scenario_reader PRIVATE ${TEST_CODE_OPTIMIZE})
target_link_libraries(velkarn_scenario_reader PRIVATE ${TREE_OPTIONS})
target_include_directories(velkarn_scenario_reader PUBLIC ${CMAKE_SOURCE_DIR})

# The mod's names and ids against what its data holds: a changed value fails this test alone.
add_test(NAME data-contract COMMAND velkarn_tests --gtest_filter=DataContract.*)

# The shipped build's compiles see the tree's paths relative, and no other path changed.
add_test(NAME relative-paths COMMAND ${CMAKE_SOURCE_DIR}/tests/build/check-relative-paths.sh
  ${CMAKE_SOURCE_DIR})
# The build record names the source's commit, marked when the tree differs from it.
add_test(NAME source-commit COMMAND ${CMAKE_SOURCE_DIR}/tests/build/check-source-commit.sh
  ${CMAKE_SOURCE_DIR})

# Reading hand-written and generated files; a file that takes the reader long fails by the time.
add_executable(velkarn_reader_tests tests/reader/ReadScenarioTest.cpp tests/reader/ShownTextTest.cpp
  tests/reader/TomlRulesTest.cpp)
target_compile_options(velkarn_reader_tests PRIVATE ${TEST_CODE_OPTIMIZE})
# Without the native tests' precompiled headers: reusing them waits for that whole target to be
# built, and one of these files is the tree's longest compile, best started first.
target_link_libraries(velkarn_reader_tests PRIVATE ${TREE_OPTIONS} velkarn_scenario_reader gmock
  gtest gtest_main pthread)
add_test(NAME scenario-reader COMMAND velkarn_reader_tests)
set_tests_properties(scenario-reader PROPERTIES TIMEOUT 60)

# The reader against a second reading of TOML, Python's tomllib, on generated documents.
find_program(PYTHON3 python3 HINTS /usr/bin REQUIRED)
add_executable(velkarn_toml_dump tests/reader/TomlDump.cpp)
target_link_libraries(velkarn_toml_dump PRIVATE ${TREE_OPTIONS} velkarn_scenario_reader)
add_test(NAME toml-differential COMMAND ${PYTHON3}
  ${CMAKE_SOURCE_DIR}/tests/reader/toml_differential.py --reader $<TARGET_FILE:velkarn_toml_dump>)

# The fuzz target over the seed corpus (the project's scenario files) and the inputs that once
# failed, under the sanitizers of this build; tools/fuzz.sh runs the fuzzer itself.
add_executable(velkarn_scenario_inputs tests/fuzz/ScenarioReaderFuzz.cpp tests/fuzz/SecondReading.cpp
  tests/fuzz/RunInputs.cpp)
target_compile_options(velkarn_scenario_inputs PRIVATE ${TEST_CODE_OPTIMIZE})
target_link_libraries(velkarn_scenario_inputs PRIVATE ${TREE_OPTIONS} velkarn_scenario_reader)
file(GLOB_RECURSE FUZZ_SEEDS CONFIGURE_DEPENDS sim/scenarios/*.toml tests/scenarios/*.toml
  tests/fuzz/seeds/* tests/fuzz/found/*)
add_test(NAME scenario-fuzz-inputs COMMAND velkarn_scenario_inputs ${FUZZ_SEEDS})
# The other parser's own code trips the behaviour checks, and is no part of what is tested.
set_source_files_properties(tests/fuzz/SecondReading.cpp PROPERTIES COMPILE_OPTIONS
  -fno-sanitize=undefined)

# Heap allocations on the event path, told apart by caller: the plugin's logic as a shared library
# and the simulated host in the program, both without the sanitizers, which replace the allocator.
add_library(velkarn_plain INTERFACE)
target_compile_options(velkarn_plain INTERFACE -O1 -fno-omit-frame-pointer)
target_link_libraries(velkarn_plain INTERFACE velkarn_i686)
add_library(velkarn_logic_shared SHARED ${PRODUCT_SOURCES})
target_include_directories(velkarn_logic_shared PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(velkarn_logic_shared SYSTEM PUBLIC ${CMAKE_SOURCE_DIR}/sim/native/include)
add_library(velkarn_sim_plain STATIC ${SIM_SOURCES} ${SIM_NATIVE_SOURCES} bench/CombatGame.cpp)
compile_by_folder(velkarn_sim_plain ${SIM_SOURCES} ${SIM_NATIVE_SOURCES} bench/CombatGame.cpp)
target_link_libraries(velkarn_sim_plain PUBLIC velkarn_logic_shared)
file(GLOB ALLOC_TEST_SOURCES CONFIGURE_DEPENDS tests/alloc/*.cpp)
add_executable(velkarn_alloc_tests ${ALLOC_TEST_SOURCES})
foreach(target velkarn_logic_shared velkarn_sim_plain velkarn_alloc_tests)
  target_link_libraries(${target} PRIVATE velkarn_plain)
endforeach()
# The library finds the host's entry points and the machine's calls in the program.
target_link_options(velkarn_alloc_tests PRIVATE -rdynamic)
target_link_libraries(velkarn_alloc_tests PRIVATE
  -Wl,--whole-archive velkarn_sim_plain -Wl,--no-whole-archive gtest gtest_main pthread dl)
add_test(NAME native-allocations COMMAND velkarn_alloc_tests)

# The scripts' own rules: a test pattern that matches nothing is refused; only setup installs.
add_test(NAME test-patterns COMMAND ${CMAKE_SOURCE_DIR}/tests/build/check-test-patterns.sh)
add_test(NAME install-step COMMAND ${CMAKE_SOURCE_DIR}/tests/build/check-install-step.sh)
# The stages run at the same time, and a failure in any of them fails the run, named.
add_test(NAME test-stages COMMAND ${CMAKE_SOURCE_DIR}/tests/build/check-test-stages.sh)
# The simulated host's folders in their order: none at sim/'s root, none includes from above.
add_test(NAME sim-folders COMMAND ${CMAKE_SOURCE_DIR}/tests/build/check-sim-folders.sh)
