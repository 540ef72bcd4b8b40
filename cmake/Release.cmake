# The package players install as it is: the DLL where the script extender looks for plugins, its
# PDB beside it for crash loggers, the players' readme, the sample alias script for mod authors
# and the build record. Fixed times, modes and order, and no extra fields, so that the same files
# give the same archive.
set(PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(PACKAGE_ZIP ${CMAKE_BINARY_DIR}/Velkarn-${PROJECT_VERSION}.zip)
set(PACKAGE_FILES SKSE/Plugins/Velkarn.dll SKSE/Plugins/Velkarn.pdb Velkarn-readme.txt
  VelkarnSampleAlias.psc Velkarn-build.txt)
# The readme names the release: its @PROJECT_VERSION@ is the one version number, filled in here.
set(PACKAGE_README ${CMAKE_BINARY_DIR}/readme/Velkarn-readme.txt)
configure_file(${CMAKE_SOURCE_DIR}/package/Velkarn-readme.txt ${PACKAGE_README} @ONLY)
set(PACKAGE_SAMPLE ${CMAKE_SOURCE_DIR}/package/VelkarnSampleAlias.psc)
find_program(ZIP zip REQUIRED)
# The build record names the source's commit and the versions of the tools that made the bytes
# (cmake/build-record.sh). It is written at every build, since a commit or a tool can change
# while no source does, and rewritten only when its text changes.
set(BUILD_RECORD ${CMAKE_BINARY_DIR}/record/Velkarn-build.txt)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/record)
add_custom_target(build_record
  COMMAND ${CMAKE_SOURCE_DIR}/cmake/build-record.sh ${BUILD_RECORD} ${PROJECT_VERSION}
    ${CMAKE_SOURCE_DIR} ${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_TARGET} ${CMAKE_SYSROOT}
    ${MINGW_GCC_DRIVER} ${CMAKE_RC_COMPILER} ${LLVM_OBJCOPY} ${ZIP} ${CMAKE_COMMAND}
  BYPRODUCTS ${BUILD_RECORD}
  COMMENT "Writing the build record"
  VERBATIM)
set(PACKAGE_TIME "2000-01-01 00:00:00 UTC")
file(MAKE_DIRECTORY ${PACKAGE_DIR})
add_custom_command(OUTPUT ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf SKSE Velkarn-readme.txt VelkarnSampleAlias.psc
    Velkarn-build.txt ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_DIR}/SKSE/Plugins
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Velkarn> ${CMAKE_BINARY_DIR}/Velkarn.pdb
    ${PACKAGE_DIR}/SKSE/Plugins
  COMMAND ${CMAKE_COMMAND} -E copy ${PACKAGE_README} ${PACKAGE_SAMPLE} ${BUILD_RECORD} ${PACKAGE_DIR}
  COMMAND chmod 644 ${PACKAGE_FILES}
  COMMAND touch -d ${PACKAGE_TIME} ${PACKAGE_FILES} SKSE/Plugins SKSE
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP} -q -X -D ${PACKAGE_ZIP} ${PACKAGE_FILES}
  WORKING_DIRECTORY ${PACKAGE_DIR}
  DEPENDS Velkarn ${PACKAGE_README} ${PACKAGE_SAMPLE} ${BUILD_RECORD}
  VERBATIM)
add_custom_target(package_zip ALL DEPENDS ${PACKAGE_ZIP})
