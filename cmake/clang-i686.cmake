# The shipped DLL's compiler: clang 14 and lld for 32-bit Windows, on the mingw-w64 headers and
# libraries and the C++ library of mingw gcc's win32 thread model, linked statically as gcc's build
# is. lld writes the PDB that crash loggers and debuggers read.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_C_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_SYSROOT /usr/i686-w64-mingw32)

# gcc's library folder, as the win32 thread model's compiler names it: the folder follows gcc's
# version.
find_program(MINGW_GCC_DRIVER i686-w64-mingw32-gcc-win32 REQUIRED)
execute_process(COMMAND ${MINGW_GCC_DRIVER} -print-libgcc-file-name
  OUTPUT_VARIABLE MINGW_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
cmake_path(GET MINGW_LIBGCC PARENT_PATH MINGW_GCC)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${MINGW_GCC}/include/c++
  ${MINGW_GCC}/include/c++/i686-w64-mingw32 ${MINGW_GCC}/include/c++/backward)
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -L${MINGW_GCC}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${MINGW_GCC}")

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
