# Cost of the combat handler on the in-process simulated game.
file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS bench/*.cpp)
add_executable(velkarn_bench ${BENCH_SOURCES})
target_include_directories(velkarn_bench PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(velkarn_bench PRIVATE ${TESTED_OPTIMIZE})
target_link_libraries(velkarn_bench PRIVATE ${TREE_OPTIONS}
  -Wl,--whole-archive velkarn_sim -Wl,--no-whole-archive velkarn_logic benchmark pthread)
