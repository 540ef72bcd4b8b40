# Native i686 Linux: the plugin's logic against the in-process simulated game, under the sanitizers.
# The benchmark build (VK_BENCH) measures optimised code without the sanitizers.
option(VK_BENCH "Build the benchmarks instead of the tests" OFF)
if(VK_BENCH)
  add_compile_options(-m32 -g -O2)
  add_link_options(-m32)
else()
  set(SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(-m32 -g -O1 ${SANITIZE})
  add_link_options(-m32 ${SANITIZE})
endif()
link_directories(/usr/lib/i386-linux-gnu)

add_library(velkarn_logic STATIC ${PRODUCT_SOURCES})
target_include_directories(velkarn_logic PUBLIC ${CMAKE_SOURCE_DIR})
# The simulated machine's Windows calls stand in for the system's.
target_include_directories(velkarn_logic SYSTEM PUBLIC ${CMAKE_SOURCE_DIR}/sim/native/include)

file(GLOB SIM_NATIVE_SOURCES CONFIGURE_DEPENDS sim/native/*.cpp sim/substitute/*.cpp)
add_library(velkarn_sim STATIC ${SIM_SOURCES} ${SIM_NATIVE_SOURCES})
target_link_libraries(velkarn_sim PUBLIC velkarn_logic)

if(VK_BENCH)
  include(cmake/Bench.cmake)
  return()
endif()

file(GLOB_RECURSE NATIVE_TEST_SOURCES CONFIGURE_DEPENDS tests/native/*.cpp)
add_executable(velkarn_tests ${NATIVE_TEST_SOURCES})
target_include_directories(velkarn_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/native)
target_link_libraries(velkarn_tests PRIVATE
  -Wl,--whole-archive velkarn_sim -Wl,--no-whole-archive velkarn_logic gmock gtest gtest_main pthread)
add_test(NAME native COMMAND velkarn_tests)
