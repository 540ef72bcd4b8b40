# The mod's file names for the build's own checks, read from their one place,
# gamedata/FormIds.h; a change there configures the build again.
set(MOD_DATA_HEADER ${CMAKE_SOURCE_DIR}/gamedata/FormIds.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MOD_DATA_HEADER})
file(READ ${MOD_DATA_HEADER} mod_data)
foreach(item PluginFileName BaseGameFileName)
  if(NOT mod_data MATCHES "k${item}\\[\\] = \"([^\"]+)\"")
    message(FATAL_ERROR "${MOD_DATA_HEADER}: no k${item}[] = \"...\" found")
  endif()
  set(VK_${item} ${CMAKE_MATCH_1})
  # As a regular expression, for the tests that look for it in a program's output.
  set(pattern ${CMAKE_MATCH_1})
  foreach(special . + * ? ^ $ | "(" ")" "[" "]")
    string(REPLACE "${special}" "\\${special}" pattern "${pattern}")
  endforeach()
  set(VK_${item}_PATTERN ${pattern})
endforeach()
