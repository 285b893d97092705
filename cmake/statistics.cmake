# The statistics of statistiky.hpp, read from the header itself so that no list of them can
# leave one out. pole_statistics(<names> <types>) sets <names> to their names, in the
# header's order, and <types> to their results' types; a line at the header's top level
# that is no statistic's declaration fails, so that none is missed for the way it is written.
cmake_policy(VERSION 3.21...3.25)

get_filename_component(pole_statistics_header ${CMAKE_CURRENT_LIST_DIR}/../statistiky.hpp ABSOLUTE)
function(pole_statistics names_variable types_variable)
  file(STRINGS ${pole_statistics_header} lines)
  set(declared "^inline ([A-Za-z_:][A-Za-z0-9_: ]*) ([A-Za-z_][A-Za-z0-9_]*)\\(const int\\* pole, int pocet\\)$")
  set(names "")
  set(types "")
  foreach(line IN LISTS lines)
    if(line MATCHES "${declared}")
      list(APPEND types "${CMAKE_MATCH_1}")
      list(APPEND names "${CMAKE_MATCH_2}")
    elseif(NOT line MATCHES "^([ \t]|//|#|[{}]|static_assert\\(|$)")
      message(FATAL_ERROR "${pole_statistics_header} has \"${line}\" at its top level, which is not a "
        "statistic declared as \"inline <type> <name>(const int* pole, int pocet)\", on a line of its own")
    endif()
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${pole_statistics_header} declares no statistic as \"inline <type> <name>(const int* pole, int pocet)\"")
  endif()
  set(${names_variable} "${names}" PARENT_SCOPE)
  set(${types_variable} "${types}" PARENT_SCOPE)
endfunction()
