# Fails unless configuring the tree with one gate, and with options that break what the gate
# promises, fails at the gate's own message, with its text, and with no other error, so that
# a gate whose check has gone, or become a mere status line, fails here instead of passing
# every build that names it:
#   cmake -DSOURCE=<tree> -DWORK=<a new directory> -DGENERATOR=<generator> -DGATE=<gates>
#         -DOPTIONS=<-D options, a list> -DEXPECTED=<the message's text> -P <this>
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../scripts.cmake)
file(REMOVE_RECURSE ${WORK})
# CMake would also take the build type from the environment.
unset(ENV{CMAKE_BUILD_TYPE})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} ${OPTIONS} "-DPOLE_GATES=${GATE}"
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE ${WORK})
pole_collapsed(said "${output}")
pole_collapsed(expected "(message): ${EXPECTED}")
string(REGEX MATCHALL "CMake Error" errors "${said}")
list(LENGTH errors count)
string(FIND "${said}" "${expected}" at)
if(NOT failed OR NOT count EQUAL 1 OR at EQUAL -1)
  list(JOIN OPTIONS " " options)
  message(FATAL_ERROR "Configured with the gate ${GATE} and ${options}, ${SOURCE} should have failed with one "
    "error, a message that says \"${EXPECTED}\", but ended with status ${failed} and ${count} errors:\n${output}")
endif()
