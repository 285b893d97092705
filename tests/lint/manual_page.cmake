# Fails unless the manual page, as groff renders it for a terminal, says what the program says
# in the program's own words: its header and its error message quoted as the built program
# prints them, each exit status that it returns, and only those, as a tag with its meaning:
# after a report and after a write to a full disk; and an example that has the shape
# of a report. Markup that lints clean can still read wrong: an unescaped space inside .RB
# runs two words together, and a .TP without its tag loses the status.
#   cmake -DGROFF=<groff> -DPAGE=<the page> -DPOLE=<the built program> -DPROGRAM=<its name>
#         [-DEMULATOR=<its command>] -P <this>
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../report_shape.cmake)

# The first run has half of what the test's limit leaves, so that a program that hangs there
# still meets the second, and the failure below names both statuses.
pole_bounded(bounded)
list(GET bounded -1 left)
math(EXPR half "${left} / 2")
pole_bounded(bounded ${half})
execute_process(COMMAND ${bounded} ${EMULATOR} ${POLE} OUTPUT_VARIABLE report RESULT_VARIABLE status)
string(REGEX MATCH "^[^\n]*" header "${report}")
pole_bounded(bounded)
execute_process(COMMAND ${bounded} ${EMULATOR} ${POLE} OUTPUT_FILE /dev/full ERROR_VARIABLE message RESULT_VARIABLE full_status)
# The message without the system's reason, which follows its last ": ".
string(REGEX MATCH "^.*: " message_start "${message}")
# A failed write must end with a status of its own, which the page's tags then give.
if(NOT status MATCHES "^[0-9]+$" OR NOT header OR NOT full_status MATCHES "^[0-9]+$" OR full_status EQUAL status
   OR NOT message_start)
  message(FATAL_ERROR "${POLE} printed no header (status ${status}) or no message on a full disk (status "
    "${full_status}):\n${report}${message}")
endif()

# Wide enough and unhyphenated, so that no line break falls inside a quoted text.
execute_process(COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-o -P-u -rLL=200n -rHY=0 ${PAGE}
  OUTPUT_VARIABLE page COMMAND_ERROR_IS_FATAL ANY)

set(missing "")
string(REGEX REPLACE "[ \n]+" " " prose "${page}")
foreach(text IN ITEMS "${header}" "${message_start}")
  string(FIND "${prose}" "\"${text}\"" at)
  if(at EQUAL -1)
    list(APPEND missing "\"${text}\", quoted")
  endif()
endforeach()

# A section runs from its heading to the next line that starts in the first column.
function(section heading variable)
  string(REGEX MATCH "\n${heading}\n(([ \t][^\n]*)?\n)*" text "${page}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
section("EXIT STATUS" statuses)
string(REGEX MATCHALL "\n +[0-9]+  +[^ \n]" tags "${statuses}")
string(REGEX REPLACE "\n +([0-9]+)  +[^ \n]" "\\1" tags "${tags}")
foreach(returned IN ITEMS ${status} ${full_status})
  if(NOT returned IN_LIST tags)
    list(APPEND missing "exit status ${returned}, which ${POLE} returned, as a tag with its meaning")
  endif()
  list(REMOVE_ITEM tags ${returned})
endforeach()
foreach(tag IN LISTS tags)
  list(APPEND missing "only the tags of the statuses that ${POLE} returned, not ${tag}")
endforeach()
section("EXAMPLES" examples)
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" name "${PROGRAM}")
string(REGEX MATCH "\n( +)\\$ ${name}\n(.*)" run "${examples}")
string(REGEX REPLACE "\n${CMAKE_MATCH_1}" "\n" example "\n${CMAKE_MATCH_2}")
string(REGEX REPLACE "^\n|\n+$" "" example "${example}")
if(NOT "${example}\n" MATCHES "^${pole_report_shape}$")
  pole_shown(shape "${pole_report_shape}")
  list(APPEND missing "an example of a run with a report of the shape that ${pole_report_shape_file} gives:\n  ${shape}\n${examples}")
endif()

if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "${PAGE}, as read, lacks:\n  ${missing}")
endif()
