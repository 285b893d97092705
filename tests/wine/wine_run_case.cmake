# Fails unless wine_run.sh, running the probe (wine_run_probe.cpp) with the runs given, runs it
# so many times and ends with the status expected, and says on stderr what is expected there.
#   cmake "-DCOMMAND=<wine_run.sh's command, the probe and its runs>" -DWORK=<directory>
#     -DRUNS=<n> -DSTATUS=<status> [-DSAYS=<regular expression>] -P <this>
# The probe counts its runs in WORK, which is made afresh.
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../scripts.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${COMMAND} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
  OUTPUT_VARIABLE output ERROR_VARIABLE errors)
set(runs 0)
if(EXISTS ${WORK}/runs)
  file(STRINGS ${WORK}/runs runs)
endif()
set(wrong "")
if(NOT status STREQUAL STATUS)
  list(APPEND wrong "ended with status ${status} instead of ${STATUS}")
endif()
if(NOT runs STREQUAL RUNS)
  list(APPEND wrong "ran the probe ${runs} times instead of ${RUNS}")
endif()
if(NOT SAYS STREQUAL "" AND NOT errors MATCHES "${SAYS}")
  list(APPEND wrong "did not say \"${SAYS}\" on stderr")
endif()
list(JOIN COMMAND " " command)
pole_fail_if_any("${wrong}" "; " "wine_run.sh " "; the command was ${command}\nstdout:\n${output}\nstderr:\n${errors}")
