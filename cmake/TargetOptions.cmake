# A tree's compile and link options are properties of the targets that need them: INTERFACE
# libraries that the targets link. A target that links none of them would build without them
# (without the sanitizers, say) and say nothing: at the end of configuring, every target of the
# tree that compiles must link one of the libraries named.
function(require_target_options)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY VK_TARGET_OPTIONS ${ARGN})
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL check_target_options)
endfunction()

function(check_target_options)
  get_property(options DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY VK_TARGET_OPTIONS)
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(INTERFACE_LIBRARY|UTILITY)$")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    set(linked NO)
    foreach(option ${options})
      if(option IN_LIST links)
        set(linked YES)
      endif()
    endforeach()
    if(NOT linked)
      message(FATAL_ERROR "target ${target} links none of this tree's options (${options})")
    endif()
  endforeach()
endfunction()
