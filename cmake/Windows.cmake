# The shipped DLL, and the fake game process that runs it under wine.
add_compile_options(-O2)
set(STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

add_library(Velkarn SHARED ${PRODUCT_SOURCES} host/Runtime_1_9_32_0.cpp plugin/Velkarn.def)
set_target_properties(Velkarn PROPERTIES PREFIX "" OUTPUT_NAME "Velkarn")
target_include_directories(Velkarn PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(Velkarn PRIVATE ${STATIC_RUNTIME} -Wl,--enable-stdcall-fixup)
