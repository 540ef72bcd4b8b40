# The package players install as it is: the DLL where the script extender looks for plugins.
enable_language(RC)
target_sources(Velkarn PRIVATE plugin/Velkarn.rc)

set(PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(PACKAGE_ZIP ${CMAKE_BINARY_DIR}/Velkarn.zip)
file(MAKE_DIRECTORY ${PACKAGE_DIR})
add_custom_command(OUTPUT ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PACKAGE_DIR}/SKSE ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_DIR}/SKSE/Plugins
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Velkarn> ${PACKAGE_DIR}/SKSE/Plugins/Velkarn.dll
  COMMAND ${CMAKE_COMMAND} -E tar cf ${PACKAGE_ZIP} --format=zip SKSE
  WORKING_DIRECTORY ${PACKAGE_DIR}
  DEPENDS Velkarn
  VERBATIM)
add_custom_target(package_zip ALL DEPENDS ${PACKAGE_ZIP})

add_test(NAME package COMMAND ${CMAKE_SOURCE_DIR}/tests/binary/check-package.sh ${PACKAGE_ZIP})
