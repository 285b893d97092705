# Fails unless pole_bounded (tests/scripts.cmake) ends a command at its time together with all
# that the command started, ends what a command left running once the command has ended, and
# refuses a command more time than the test's own limit leaves
# it, and any time where it is not told that limit:
#   cmake -DWORK=<a directory, made afresh> -P <this>, as a test given to pole_bounded_tests()
# Each refusal is asked for by a cmake of its own, as cmake -DREFUSED=ON [-DSECONDS=<s>] -P <this>.
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../scripts.cmake)

if(REFUSED)
  pole_bounded(bounded ${SECONDS})
  list(JOIN bounded " " bounded)
  message(STATUS "pole_bounded gave: ${bounded}")
  return()
endif()

# Each case: what the test's limit is (none where empty), the seconds asked for (what the limit
# leaves where empty), and what the refusal must say.
set(refusals
  "||needs the test's own time limit in POLE_TEST_TIMEOUT"
  "20|900|900 s for a command, but the test's time limit of 20 s leaves it"
  "${pole_bounded_margin}||time limit of ${pole_bounded_margin} s leaves no time for a command")
set(wrong "")
foreach(refusal IN LISTS refusals)
  string(REPLACE "|" ";" refusal "${refusal}")
  list(GET refusal 0 limit)
  list(GET refusal 1 seconds)
  list(GET refusal 2 expected)
  set(environment --unset=POLE_TEST_TIMEOUT)
  if(limit)
    set(environment POLE_TEST_TIMEOUT=${limit})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${CMAKE_COMMAND} -DREFUSED=ON -DSECONDS=${seconds}
    -P ${CMAKE_CURRENT_LIST_FILE} RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
  pole_collapsed(said "${said}")
  if(NOT failed OR NOT said MATCHES "${expected}")
    string(CONCAT case "with a limit of \"${limit}\" s and \"${seconds}\" s asked for, pole_bounded did not "
      "refuse, saying \"${expected}\", but said: ${said}")
    list(APPEND wrong "${case}")
  endif()
endforeach()

# A command that starts another and waits for it, ended at its time, and one that starts
# another and ends at once, leaving it running: the other must end too, in both, as only a
# process group of the command's own lets timeout end it (--foreground would not), and timeout
# ends that group only at the time. The other says its process id first, which a loaded
# machine may delay past the command's time: the command is given twice as long again until it
# has. The other holds none of the pipes that this script reads, which would keep the script
# waiting for it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(said_id ${WORK}/started)
foreach(ending IN ITEMS wait exit)
  set(started "")
  foreach(seconds IN ITEMS 0.5 1 2 4 8)
    pole_bounded(bounded ${seconds})
    file(WRITE ${said_id} "")
    execute_process(COMMAND ${bounded} sh -c "sleep 60 </dev/null >/dev/null 2>&1 & echo $! >\"$0\" && ${ending}"
      ${said_id} RESULT_VARIABLE status)
    file(READ ${said_id} started)
    string(STRIP "${started}" started)
    if(started)
      break()
    endif()
  endforeach()
  if(NOT started MATCHES "^[0-9]+$")
    list(APPEND wrong "the command that ends in \"${ending}\" did not say the process id of the one that it "
      "started, even in ${seconds} s")
    continue()
  endif()
  # Its end: no process of that id, or one that has ended and waits for its parent to take its
  # status. Waited for a while, since a signal sent to it may not have been acted on yet.
  foreach(try RANGE 100)
    set(state "")
    if(EXISTS /proc/${started}/stat)
      file(READ /proc/${started}/stat stat)
      string(REGEX REPLACE "^[0-9]+ \\(.*\\) ([A-Za-z]).*" "\\1" state "${stat}")
    endif()
    if(state STREQUAL "" OR state STREQUAL "Z")
      break()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
  endforeach()
  if(NOT state STREQUAL "" AND NOT state STREQUAL "Z")
    execute_process(COMMAND kill -KILL ${started})
    list(GET bounded -1 seconds)
    string(CONCAT case "the command that ends in \"${ending}\", given ${seconds} s, ended with status ${status} "
      "and left the one that it started, process ${started}, running, killed here now")
    list(APPEND wrong "${case}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})

pole_fail_if_any("${wrong}" "\n  " "pole_bounded does not bound what it runs as tests/scripts.cmake says:\n  ")
