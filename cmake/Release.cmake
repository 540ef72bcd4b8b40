# The package players install as it is: the DLL where the script extender looks for plugins, its
# PDB beside it for crash loggers, the players' readme and the sample alias script for mod
# authors. Fixed times, modes and order, and no extra fields, so that the same files give the same
# archive.
set(PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(PACKAGE_ZIP ${CMAKE_BINARY_DIR}/Velkarn-${PROJECT_VERSION}.zip)
set(PACKAGE_FILES SKSE/Plugins/Velkarn.dll SKSE/Plugins/Velkarn.pdb Velkarn-readme.txt
  VelkarnSampleAlias.psc)
# The readme names the release: its @PROJECT_VERSION@ is the one version number, filled in here.
set(PACKAGE_README ${CMAKE_BINARY_DIR}/readme/Velkarn-readme.txt)
configure_file(${CMAKE_SOURCE_DIR}/package/Velkarn-readme.txt ${PACKAGE_README} @ONLY)
set(PACKAGE_SAMPLE ${CMAKE_SOURCE_DIR}/package/VelkarnSampleAlias.psc)
set(PACKAGE_TIME "2000-01-01 00:00:00 UTC")
find_program(ZIP zip REQUIRED)
file(MAKE_DIRECTORY ${PACKAGE_DIR})
add_custom_command(OUTPUT ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf SKSE Velkarn-readme.txt VelkarnSampleAlias.psc ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_DIR}/SKSE/Plugins
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Velkarn> ${CMAKE_BINARY_DIR}/Velkarn.pdb
    ${PACKAGE_DIR}/SKSE/Plugins
  COMMAND ${CMAKE_COMMAND} -E copy ${PACKAGE_README} ${PACKAGE_SAMPLE} ${PACKAGE_DIR}
  COMMAND chmod 644 ${PACKAGE_FILES}
  COMMAND touch -d ${PACKAGE_TIME} ${PACKAGE_FILES} SKSE/Plugins SKSE
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP} -q -X -D ${PACKAGE_ZIP} ${PACKAGE_FILES}
  WORKING_DIRECTORY ${PACKAGE_DIR}
  DEPENDS Velkarn ${PACKAGE_README} ${PACKAGE_SAMPLE}
  VERBATIM)
add_custom_target(package_zip ALL DEPENDS ${PACKAGE_ZIP})
