# The shipped DLL, the fake game process that runs it, and the tests that run under wine.
set(STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
# This tree's code optimised as the shipped DLL is, an option each target links; the tests' own
# sources take it back below.
include(cmake/TargetOptions.cmake)
add_library(velkarn_win_optimize INTERFACE)
target_compile_options(velkarn_win_optimize INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-O2>)
# The tests' own code unoptimised: optimising GoogleTest's expanded assertions took most of this
# tree's build.
add_library(velkarn_win_test_code INTERFACE)
target_compile_options(velkarn_win_test_code INTERFACE -O0)
require_target_options(velkarn_win_optimize velkarn_win_test_code)

# The shipped DLL comes from a tree of its own, built by clang (cmake/Shipped.cmake) in clang/:
# `tools/build.sh shipped`, or the preset `shipped`, which `tools/build.sh win` builds first. Its
# DLL, PDB and package are copied here, where the fake game, the counter and the tests find them;
# the target `Velkarn` stands for the copies.
set(VELKARN_DLL ${CMAKE_BINARY_DIR}/Velkarn.dll)
set(VELKARN_PDB ${CMAKE_BINARY_DIR}/Velkarn.pdb)
set(VELKARN_ZIP ${CMAKE_BINARY_DIR}/Velkarn-${PROJECT_VERSION}.zip)
set(SHIPPED_DIR ${CMAKE_BINARY_DIR}/clang)
if(NOT EXISTS ${SHIPPED_DIR}/build.ninja)
  message(FATAL_ERROR "${SHIPPED_DIR} holds no build of the shipped DLL: configure and build it "
    "first (tools/build.sh win does both, as do cmake --preset shipped and "
    "cmake --build --preset shipped)")
endif()
set(SHIPPED_FILES ${SHIPPED_DIR}/Velkarn.dll ${SHIPPED_DIR}/Velkarn.pdb
  ${SHIPPED_DIR}/Velkarn-${PROJECT_VERSION}.zip)
add_custom_command(OUTPUT ${VELKARN_DLL} ${VELKARN_PDB} ${VELKARN_ZIP}
  COMMAND ${CMAKE_COMMAND} -E copy ${SHIPPED_FILES} ${CMAKE_BINARY_DIR}
  DEPENDS ${SHIPPED_FILES}
  COMMENT "Copying the shipped DLL, its PDB and package from clang/"
  VERBATIM)
add_custom_target(Velkarn ALL DEPENDS ${VELKARN_DLL} ${VELKARN_PDB} ${VELKARN_ZIP})

# The same sources built by gcc, into gcc/: checked as the shipped DLL is, so that the code keeps
# building and holding its checks under both compilers.
include(cmake/Product.cmake)
add_velkarn_dll(VelkarnGcc)
target_link_libraries(VelkarnGcc PRIVATE velkarn_win_optimize)
set_target_properties(VelkarnGcc PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/gcc)

set(WINE ${CMAKE_SOURCE_DIR}/tools/wine.sh)

# GoogleTest from Debian's sources, built for Windows (and never installed).
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's one use of std::mutex, which the win32 thread model lacks, gets a stand-in, in
# GoogleTest and in the code that includes its headers.
set(GTEST_NOTIFICATION GTEST_HAS_NOTIFICATION_=1)
set(GTEST_NOTIFICATION_HEADER -include ${CMAKE_SOURCE_DIR}/cmake/GTestNotification.h)
# GoogleTest is built unoptimised, as the tests' own code is: it is no part of what is tested, and
# optimising it took a third of its build.
foreach(target gtest gtest_main gmock gmock_main)
  target_compile_definitions(${target} PRIVATE ${GTEST_NOTIFICATION})
  target_compile_options(${target} PRIVATE ${GTEST_NOTIFICATION_HEADER} -O0)
endforeach()

# The simulated game, built once for the fake game and for the tests in-process.
include(cmake/FolderUnits.cmake)
add_library(velkarn_sim_win OBJECT ${SIM_SOURCES})
compile_by_folder(velkarn_sim_win ${SIM_SOURCES})
target_include_directories(velkarn_sim_win PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(velkarn_sim_win PRIVATE velkarn_win_optimize)

# The plugin's logic in-process against the simulated game, with the system's own Windows calls.
file(GLOB SIM_SUBSTITUTE_SOURCES CONFIGURE_DEPENDS sim/substitute/*.cpp)
file(GLOB_RECURSE WINE_TEST_SOURCES CONFIGURE_DEPENDS tests/wine/*.cpp)
# The tests' own code, a folder at a time, with GoogleTest's headers precompiled: the code under
# test does not include them.
add_library(velkarn_wine_test_code OBJECT ${WINE_TEST_SOURCES})
compile_by_folder(velkarn_wine_test_code ${WINE_TEST_SOURCES})
target_include_directories(velkarn_wine_test_code PRIVATE ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/tests/wine)
target_compile_definitions(velkarn_wine_test_code PRIVATE ${GTEST_NOTIFICATION}
  VK_VERSION_TEXT="${PROJECT_VERSION}" VK_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}u
  VK_VERSION_MINOR=${PROJECT_VERSION_MINOR}u VK_VERSION_PATCH=${PROJECT_VERSION_PATCH}u)
target_compile_options(velkarn_wine_test_code PRIVATE ${GTEST_NOTIFICATION_HEADER})
target_precompile_headers(velkarn_wine_test_code PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
target_link_libraries(velkarn_wine_test_code PRIVATE velkarn_win_test_code gmock gtest)
# The code under test as it is built; of the fake game's own, the watch on the mod list's page.
add_executable(velkarn_wine_tests $<TARGET_OBJECTS:velkarn_wine_test_code> ${PRODUCT_SOURCES}
  $<TARGET_OBJECTS:velkarn_sim_win> ${SIM_SUBSTITUTE_SOURCES} sim/recording/ModListWatch.cpp)
target_include_directories(velkarn_wine_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(velkarn_wine_tests PRIVATE velkarn_win_optimize gmock gtest gtest_main version)
target_link_options(velkarn_wine_tests PRIVATE ${STATIC_RUNTIME})
add_dependencies(velkarn_wine_tests Velkarn)
add_test(NAME wine-inprocess COMMAND ${WINE} velkarn_wine_tests.exe)
set_tests_properties(wine-inprocess PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR})

# Each tree's runs keep to its own files, the prefix's user folders included; each run has a
# documents folder of its own, so runs in one tree at the same time read only their own logs;
# a copy of the tree configures its build folders anew and uses its own prefix.
add_test(NAME wine-prefix-folders COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/check-prefix-folders.sh)
add_test(NAME wine-parallel-runs COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/check-parallel-runs.sh)
add_test(NAME tree-copy COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/check-tree-copy.sh)

set(BINARY_CHECKS ${CMAKE_SOURCE_DIR}/tests/binary)
add_test(NAME dll-binary COMMAND ${BINARY_CHECKS}/check-dll.sh ${VELKARN_DLL})
add_test(NAME lock-code COMMAND ${BINARY_CHECKS}/check-lock-code.sh ${VELKARN_DLL})
add_test(NAME dll-binary-gcc COMMAND ${BINARY_CHECKS}/check-dll.sh $<TARGET_FILE:VelkarnGcc>)
add_test(NAME lock-code-gcc COMMAND ${BINARY_CHECKS}/check-lock-code.sh $<TARGET_FILE:VelkarnGcc>)
add_test(NAME exception-handlers COMMAND ${BINARY_CHECKS}/check-exception-handlers.sh ${VELKARN_DLL})
add_test(NAME exception-handlers-gcc
  COMMAND ${BINARY_CHECKS}/check-exception-handlers.sh $<TARGET_FILE:VelkarnGcc>)
add_test(NAME dll-pdb COMMAND ${BINARY_CHECKS}/check-pdb.sh ${VELKARN_DLL} ${VELKARN_PDB}
  ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
# Two more builds of the shipped files from copies of the source in other folders, at other
# times, the same bytes and build record as the shipped tree's; the record held against the tools.
add_test(NAME reproducible-build COMMAND ${BINARY_CHECKS}/check-reproducible.sh ${CMAKE_SOURCE_DIR}
  ${SHIPPED_DIR} ${CMAKE_BINARY_DIR}/reproducible)
set_tests_properties(reproducible-build PROPERTIES TIMEOUT 300)
add_test(NAME package COMMAND ${BINARY_CHECKS}/check-package.sh ${VELKARN_ZIP} ${PROJECT_VERSION}
  ${VELKARN_DLL} ${VELKARN_PDB})

include(cmake/FakeGame.cmake OPTIONAL)
