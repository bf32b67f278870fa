# orvix_require_targets(<target>...): fails the configuration when a named
# target does not exist once every folder has been read. target_link_libraries
# takes an unknown name for a system library, so a missing part of the client
# would otherwise surface only as a puzzling link error, or not at all.
function(orvix_require_targets)
  foreach(target IN LISTS ARGN)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
      CALL _orvix_check_required_target [[${target}]] [[${CMAKE_CURRENT_LIST_FILE}]])")
  endforeach()
endfunction()

function(_orvix_check_required_target target required_by)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "${required_by} requires the target ${target}, which no folder defines")
  endif()
endfunction()
