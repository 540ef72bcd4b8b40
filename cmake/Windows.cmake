# The shipped DLL, the fake game process that runs it, and the tests that run under wine.
add_compile_options(-O2)
set(STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

add_library(Velkarn SHARED ${PRODUCT_SOURCES} host/Runtime_1_9_32_0.cpp plugin/Velkarn.def)
set_target_properties(Velkarn PROPERTIES PREFIX "" OUTPUT_NAME "Velkarn")
target_include_directories(Velkarn PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(Velkarn PRIVATE ${STATIC_RUNTIME})

set(WINE ${CMAKE_SOURCE_DIR}/tools/wine.sh)

# GoogleTest from Debian's sources, built for Windows.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
# GoogleTest's one use of std::mutex, which the win32 thread model lacks, gets a stand-in.
add_compile_definitions(GTEST_HAS_NOTIFICATION_=1)
add_compile_options(-include ${CMAKE_SOURCE_DIR}/cmake/GTestNotification.h)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The plugin's logic in-process against the simulated game, with the system's own Windows calls.
file(GLOB SIM_SUBSTITUTE_SOURCES CONFIGURE_DEPENDS sim/substitute/*.cpp)
file(GLOB_RECURSE WINE_TEST_SOURCES CONFIGURE_DEPENDS tests/wine/*.cpp)
add_executable(velkarn_wine_tests ${WINE_TEST_SOURCES} ${PRODUCT_SOURCES} ${SIM_SOURCES}
  ${SIM_SUBSTITUTE_SOURCES})
target_include_directories(velkarn_wine_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/wine)
target_link_libraries(velkarn_wine_tests PRIVATE gmock gtest gtest_main version)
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

add_test(NAME dll-binary COMMAND ${CMAKE_SOURCE_DIR}/tests/binary/check-dll.sh $<TARGET_FILE:Velkarn>)
add_test(NAME lock-code COMMAND ${CMAKE_SOURCE_DIR}/tests/binary/check-lock-code.sh $<TARGET_FILE:Velkarn>)

include(cmake/FakeGame.cmake OPTIONAL)
include(cmake/Release.cmake)
