# The tests' own files are compiled a folder at a time: GoogleTest's templates are then
# instantiated, instrumented and given debug information once for each folder rather than once
# for each file, which was most of the test targets' build. A file that alone takes about as long
# as the rest of its folder is named after ALONE and compiled by itself, so that no unit holds up
# the build. The target's other sources (the code under test) are compiled one by one.
function(compile_tests_by_folder target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ALONE")
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  list(TRANSFORM arg_ALONE PREPEND ${CMAKE_SOURCE_DIR}/)
  foreach(source ${arg_UNPARSED_ARGUMENTS})
    get_filename_component(folder ${source} DIRECTORY)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${folder})
    if(NOT source IN_LIST arg_ALONE)
      set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${folder})
    endif()
  endforeach()
endfunction()
