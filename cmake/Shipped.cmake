# The DLL that ships, built by clang with lld: Velkarn.dll, its PDB Velkarn.pdb beside it, and the
# package. The build is reproducible: no time stamp, and no path of the machine that built it.

# How the shipped code is optimised: the instruction counts of tools/bench.sh are of this code.
set(SHIPPED_OPTIMIZE -O2)

include(cmake/Product.cmake)
add_velkarn_dll(Velkarn)
# Source paths are kept relative to the source root, so the PDB names events\CombatEventHandler.cpp;
# the compiles see only relative paths, as the PDB keeps their command lines.
target_compile_options(Velkarn PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${SHIPPED_OPTIMIZE} -g -gcodeview
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-compilation-dir=.>)
set_target_properties(Velkarn PROPERTIES
  CXX_COMPILER_LAUNCHER "${CMAKE_SOURCE_DIR}/cmake/relative-paths.sh;${CMAKE_SOURCE_DIR}")
# The debug directory names the PDB by its file name alone; /Brepro puts a hash of the image in
# place of the time stamp and of the PDB's random GUID.
target_link_options(Velkarn PRIVATE -Wl,--pdb=Velkarn.pdb -Wl,--Xlink=-pdbaltpath:%_PDB%
  -Wl,--Xlink=-pdbsourcepath:. -Wl,--Xlink=-Brepro)
set_property(TARGET Velkarn APPEND PROPERTY ADDITIONAL_CLEAN_FILES ${CMAKE_BINARY_DIR}/Velkarn.pdb)
# lld keeps the DWARF that the static run-times bring along; the PDB describes the code instead.
find_program(LLVM_OBJCOPY NAMES llvm-objcopy-14 llvm-objcopy REQUIRED)
add_custom_command(TARGET Velkarn POST_BUILD
  COMMAND ${LLVM_OBJCOPY} --strip-debug $<TARGET_FILE:Velkarn>
  VERBATIM)

include(cmake/Release.cmake)
