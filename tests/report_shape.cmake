# The shape of the program's report, whatever its numbers and however many of each there are:
# the header, the listing, and the report lines, each after an empty line. The program's tests
# check the report exactly; this tells a run that printed one from a run that did not. The
# header is the one that program/description.hpp gives the program's tests.
#   cmake -DOUTPUT_FILE=<file> -P <this> fails unless the file ends with such a report;
#   include(<this>) only sets pole_report_shape, a regular expression, and
#   pole_report_shape_file, this file's path, with the helpers of scripts.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/scripts.cmake)

set(pole_report_shape_file ${CMAKE_CURRENT_LIST_FILE})
set(pole_description ${CMAKE_CURRENT_LIST_DIR}/program/description.hpp)
set(header_definition "^constexpr char header\\[\\] = \"([^\"\\\\]*)\"")
file(STRINGS ${pole_description} header REGEX "${header_definition}")
list(LENGTH header definitions)
if(NOT definitions EQUAL 1 OR NOT header MATCHES "${header_definition}")
  message(FATAL_ERROR "${pole_description} has ${definitions} lines that match ${header_definition}, "
    "not the one that gives the report's header")
endif()
set(header "${CMAKE_MATCH_1}")
# As a regular expression that matches the header alone.
string(REGEX REPLACE "([][\\\\^$.|?*+()])" "\\\\\\1" header "${header}")
set(pole_report_shape "${header}\n(x\\[[ 0-9]+\\]= *[0-9]+\n)+(\n[A-Z][a-z ]+ je -?[0-9]+(\\.[0-9]+)?\n)+")
unset(header)
unset(definitions)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  file(READ "${OUTPUT_FILE}" output)
  if(NOT output MATCHES "(^|\n)${pole_report_shape}$")
    pole_shown(shape "${pole_report_shape}")
    string(REPLACE "\n" "\n  " output "  ${output}")
    message(FATAL_ERROR "${OUTPUT_FILE} does not end with a report of the shape that "
      "${pole_report_shape_file} gives:\n  ${shape}\nIt holds:\n${output}")
  endif()
endif()
