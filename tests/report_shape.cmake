# The shape of pole's report, whatever its numbers and however many of each there are: the
# header, the listing, and the report lines, each after an empty line. The program's tests
# check the report exactly; this tells a run that printed one from a run that did not.
#   cmake -DOUTPUT_FILE=<file> -P <this> fails unless the file ends with such a report;
#   include(<this>) only sets pole_report_shape, a regular expression.
set(pole_report_shape "Vygenerovane pole:\n(x\\[[ 0-9]+\\]= *[0-9]+\n)+(\n[A-Z][a-z ]+ je -?[0-9]+(\\.[0-9]+)?\n)+")
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  file(READ "${OUTPUT_FILE}" output)
  if(NOT output MATCHES "(^|\n)${pole_report_shape}$")
    message(FATAL_ERROR "${OUTPUT_FILE} does not end with pole's report:\n${output}")
  endif()
endif()
