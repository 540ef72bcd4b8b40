# The plugin's DLL, Velkarn.dll, as either compiler builds it: the same sources, the exports of the
# .def file, the version resource, the C and C++ run-times linked in, and no warning let through.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/version/VelkarnVersion.h CONTENT
  "#define VK_VERSION_WORDS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0\n#define VK_VERSION_TEXT \"${PROJECT_VERSION}\"\n")

configure_file(${CMAKE_SOURCE_DIR}/plugin/Velkarn.def ${CMAKE_BINARY_DIR}/Velkarn.def COPYONLY)

# Only the run-time the plugin uses: no C++ exceptions, RTTI, guarded statics or unwind tables
# (no unwinder is linked to read them), and the DLL's own start-up (plugin/startup) in place of the
# C run-time's, so that loading the DLL allocates nothing and runs only the static initialisers,
# and no TLS callback runs on the game's threads.
set(DLL_RUNTIME_OPTIONS -fno-exceptions -fno-rtti -fno-threadsafe-statics
  -fno-asynchronous-unwind-tables)
set(DLL_STARTUP_SOURCES plugin/startup/DllStartup.cpp plugin/startup/ExitList.cpp)
# The game runs on Windows XP, whose loader refuses an image that asks for a newer Windows; lld
# asks for 6.0 unless told. Data imported without its declaration saying so would need the C
# run-time's pseudo-relocator; it is refused.
set(DLL_LINK_OPTIONS -nostartfiles -Wl,--major-subsystem-version,5 -Wl,--minor-subsystem-version,1
  -Wl,--major-os-version,5 -Wl,--minor-os-version,1 -Wl,--disable-auto-import)

enable_language(RC)
function(add_velkarn_dll target)
  add_library(${target} SHARED ${PRODUCT_SOURCES} ${DLL_STARTUP_SOURCES} host/Runtime_1_9_32_0.cpp
    plugin/Velkarn.rc)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME "Velkarn")
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}
    $<$<COMPILE_LANGUAGE:RC>:${CMAKE_BINARY_DIR}/version>)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Werror ${DLL_RUNTIME_OPTIONS}>)
  # The exports, from a copy in the build folder named relative to it, so that no path of the
  # source tree reaches the linker's command line, which the PDB keeps.
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++ -Wl,Velkarn.def
    ${DLL_LINK_OPTIONS})
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${CMAKE_BINARY_DIR}/Velkarn.def)
endfunction()
