# The fake game process: FakeGame.exe holds the game's image in place, FakeHost.dll (the simulated
# game and the scenario runner) does the work and loads the shipped Velkarn.dll unchanged.

file(GLOB FAKE_GAME_SOURCES CONFIGURE_DEPENDS sim/text/*.cpp sim/scenario/*.cpp sim/reference/*.cpp
  sim/recording/*.cpp sim/report/*.cpp sim/process/*.cpp sim/counter/*.cpp)
add_library(FakeHost SHARED $<TARGET_OBJECTS:velkarn_sim_win> ${FAKE_GAME_SOURCES})
compile_by_folder(FakeHost ${FAKE_GAME_SOURCES} ALONE sim/process/CrashReport.cpp
  sim/process/ScenarioRun.cpp sim/reference/CombatReference.cpp)
set_target_properties(FakeHost PROPERTIES PREFIX "")
target_include_directories(FakeHost PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(FakeHost PRIVATE ${STATIC_RUNTIME})
target_link_libraries(FakeHost PRIVATE velkarn_win_optimize)
# The crash report reads the faulting module's symbols through the system's debug-help library;
# the fake game's own faults are named by function and line from its DWARF 4, which wine's
# debug-help library reads (it faults on template names of kilobytes, such as a parser library
# built of templates would bring), the simulated game's included. Line tables and functions only
# (-g1): what a debugger would show beside them took a third of the fake game's build. Its source
# paths are relative to the source root, as the plugin's are; the build folder maps there too,
# since the compiles run there and a folder compiled at once (cmake/FolderUnits.cmake) includes
# its files from a source in the build folder, and so does the root named from the build folder,
# for a compile given its source's path that way.
target_link_libraries(FakeHost PRIVATE dbghelp)
file(RELATIVE_PATH SOURCE_FROM_BUILD ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set(FAKE_GAME_DEBUG -g1 -gdwarf-4 -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
  -ffile-prefix-map=${CMAKE_BINARY_DIR}=. -ffile-prefix-map=${SOURCE_FROM_BUILD}=.)
target_compile_options(FakeHost PRIVATE ${FAKE_GAME_DEBUG})
target_compile_options(velkarn_sim_win PRIVATE ${FAKE_GAME_DEBUG})

set(GAME_IMAGE_SCRIPT ${CMAKE_SOURCE_DIR}/sim/process/launcher/GameImage.ld)
find_program(MINGW_OBJDUMP NAMES i686-w64-mingw32-objdump REQUIRED)
# FakeGame.exe runs scenarios; CountGame.exe counts the plugin's instructions per combat event.
foreach(launcher FakeGame CountGame)
  add_executable(${launcher} sim/process/launcher/${launcher}.cpp)
  target_link_libraries(${launcher} PRIVATE velkarn_win_optimize FakeHost)
  # Stripped: debug sections would count into the image and run it past the game's end.
  target_link_options(${launcher} PRIVATE -s -static-libgcc -Wl,--image-base,0x00400000
    -Wl,--disable-dynamicbase -Wl,--disable-reloc-section -Wl,-T,${GAME_IMAGE_SCRIPT})
  set_target_properties(${launcher} PROPERTIES LINK_DEPENDS ${GAME_IMAGE_SCRIPT})
  add_custom_command(TARGET ${launcher} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${MINGW_OBJDUMP} -DIMAGE=$<TARGET_FILE:${launcher}>
      -P ${CMAKE_SOURCE_DIR}/sim/process/launcher/CheckImage.cmake
    VERBATIM)
  add_dependencies(${launcher} Velkarn)
endforeach()

# The counter runs and counts: single-stepping works in this wine, and the steps are the DLL's. It
# prints the table only when every row's event ended as the row says (the fake game's reference);
# each row is then held against the figures recorded for the shipped code.
add_test(NAME instruction-count COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/check-instruction-counts.sh
  ${CMAKE_SOURCE_DIR}/bench/instruction-counts.txt)
set_tests_properties(instruction-count PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR})

set(SCENARIO ${CMAKE_SOURCE_DIR}/tools/scenario.sh --no-build)
# Each scenario file is a test, run in a process of its own with a documents folder of its own.
file(GLOB SCENARIOS CONFIGURE_DEPENDS sim/scenarios/*.toml tests/scenarios/*.toml)
foreach(scenario ${SCENARIOS})
  get_filename_component(name ${scenario} NAME_WE)
  add_test(NAME scenario-${name} COMMAND ${SCENARIO} ${scenario})
endforeach()
# Scenarios that write the mod's file names in other letter cases, made from the built-in names.
string(TOUPPER "${VK_BaseGameFileName}" BASE_UPPER)
string(TOLOWER "${VK_BaseGameFileName}" BASE_LOWER)
string(TOLOWER "${VK_PluginFileName}" PLUGIN_LOWER)
file(GLOB CASED_SCENARIOS CONFIGURE_DEPENDS tests/scenarios/cased/*.toml.in)
foreach(template ${CASED_SCENARIOS})
  get_filename_component(name ${template} NAME_WE)
  configure_file(${template} ${CMAKE_BINARY_DIR}/scenarios/${name}.toml @ONLY)
  add_test(NAME scenario-${name} COMMAND ${SCENARIO} ${CMAKE_BINARY_DIR}/scenarios/${name}.toml)
endforeach()

# The runner's own checks: a wrong expectation is reported, a malformed file names its line.
set(RUNNER_CHECKS ${CMAKE_SOURCE_DIR}/tests/scenarios/runner)
add_test(NAME scenario-runner-unmet COMMAND ${SCENARIO} ${RUNNER_CHECKS}/unmet.toml)
set(every_unmet "NOT MET step at line 13 .*line 20 .*Velkarn.log.*standard output.*descriptor.*"
  "handle function calls.*sinks of magic-effect.*sinks of combat.*sink calls.*script events:.*"
  "script events of bandit.*calls queue-event")
string(JOIN "" every_unmet ${every_unmet})
set_tests_properties(scenario-runner-unmet PROPERTIES PASS_REGULAR_EXPRESSION "${every_unmet}")
add_test(NAME scenario-runner-events-not-kept
  COMMAND ${SCENARIO} ${RUNNER_CHECKS}/events-not-kept.toml)
set_tests_properties(scenario-runner-events-not-kept PROPERTIES
  PASS_REGULAR_EXPRESSION "kept in detail only the first 1000 of each step, 10000 in all: 1 not kept.*NOT MET script events: 1001 queued, too many to compare")
set(malformed
  malformed "unknown key \"reslt\".*5 \\| reslt"
  unknown-actor "unknown actor \"bandti\" in a combat step.*8 \\| actor"
  bad-number "step.threads must be from 1 to 64.*5 \\| threads"
  form-of-missing-file
  "a form of ${VK_PluginFileName_PATTERN}, which is not in world.load-order.*8 \\| added-forms"
  unknown-reason "expect.reasons.bandit: unknown reason \"not sent\".*10 \\| reasons"
  raises-more-than-events
  "world.fixed-string-raises: more raises than the 2 combat events of the steps.*4 \\| fixed-string-raises"
  raises-on-other-runtime
  "world.fixed-string-raises: only runtime 1.9.32.0 has the construction that raises.*7 \\| fixed-string-raises")
# Files that once crashed the fake game, ran it out of memory or took minutes are refused at once.
add_test(NAME scenario-refusals COMMAND ${CMAKE_SOURCE_DIR}/tests/scenarios/check-refusals.sh)
# A file of any name is opened and named as it is; a name that leads nowhere is refused.
add_test(NAME scenario-file-names COMMAND ${CMAKE_SOURCE_DIR}/tests/scenarios/check-file-names.sh)
# Each reason of the report comes with what its rule looked for and found.
add_test(NAME scenario-reason-detail
  COMMAND ${CMAKE_SOURCE_DIR}/tests/scenarios/check-reason-detail.sh)
# Names and texts of the file cannot forge the report; its lines end in LF alone.
add_test(NAME scenario-report-text COMMAND ${CMAKE_SOURCE_DIR}/tests/scenarios/check-report.sh)
# A fault of the fake game's own code, reading the file included, is reported as its own, with
# its function and line (its source relative to the source root) and what it was doing.
set(OWN_FAULT "fake game: exception 0xC0000005 \\(writing 0x00000000\\) at FakeHost\\.dll\\+0x[0-9a-f]+")
set(NOT_THE_PLUGINS ": a fault of the fake game itself, not of the plugin \\(exit status 4\\)")
add_test(NAME scenario-crash-report
  COMMAND ${WINE} FakeGame.exe --fault-while-reading ${CMAKE_SOURCE_DIR}/sim/scenarios/default.toml)
set_tests_properties(scenario-crash-report PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  PASS_REGULAR_EXPRESSION "${OWN_FAULT} FakeGameMain sim/process/FakeGameMain\\.cpp:[0-9]+ while reading the scenario file${NOT_THE_PLUGINS}")
# So is one on the thread that delivered a combat event, once the calls into the plugin are over:
# returned, or unwound by the game's exception that the dispatcher caught.
foreach(scenario sim/scenarios/default.toml tests/scenarios/construction-raises.toml)
  get_filename_component(name ${scenario} NAME_WE)
  add_test(NAME scenario-own-fault-after-${name}
    COMMAND ${WINE} FakeGame.exe --fault-after-delivery ${CMAKE_SOURCE_DIR}/${scenario})
  set_tests_properties(scenario-own-fault-after-${name} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PASS_REGULAR_EXPRESSION "${OWN_FAULT} [^ ]+ sim/process/CombatSteps\\.cpp:[0-9]+.* while running the combat step at line [0-9]+${NOT_THE_PLUGINS}")
endforeach()
# Every address of the plugin's code is named alike by the crash report and the README's command.
add_test(NAME crash-addresses
  COMMAND ${CMAKE_SOURCE_DIR}/tests/binary/check-crash-addresses.sh ${CMAKE_BINARY_DIR})
# A fault inside the plugin is reported with its function and source line, read from the PDB.
add_test(NAME scenario-crash-in-plugin COMMAND ${CMAKE_SOURCE_DIR}/tests/scenarios/check-crash-report.sh
  ${CMAKE_BINARY_DIR} ${VELKARN_DLL})
while(malformed)
  list(POP_FRONT malformed file pattern)
  add_test(NAME scenario-runner-${file} COMMAND ${SCENARIO} ${RUNNER_CHECKS}/${file}.toml)
  set_tests_properties(scenario-runner-${file} PROPERTIES PASS_REGULAR_EXPRESSION "${pattern}")
endwhile()
