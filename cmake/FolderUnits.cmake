# The tests' and the simulated host's files compiled a folder at a time: the templates they share
# are then instantiated, optimised or instrumented, and given debug information once a folder
# rather than once a file, which was most of their build. The product's own code is compiled a
# file at a time everywhere, as it ships. A file named after ALONE is compiled by itself: one that
# alone takes about as long as the rest of its folder, so that no unit holds up the build, or
# one that defines a name of its own that another file of the folder defines too.
function(compile_by_folder target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ALONE")
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  list(TRANSFORM arg_ALONE PREPEND ${CMAKE_SOURCE_DIR}/)
  foreach(source ${arg_UNPARSED_ARGUMENTS})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
    get_filename_component(folder ${source} DIRECTORY)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${folder})
    if(NOT source IN_LIST arg_ALONE)
      set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${folder})
    endif()
  endforeach()
endfunction()
