# Fails unless configuring the tree with the gates given, and with options that break what
# they promise, stops at one error, the gates' comparison, whose lines hold each expected one,
# so that a comparison that is no longer reached, or that only warns, fails here:
#   cmake -DSOURCE=<tree> -DWORK=<a new directory> -DGENERATOR=<generator> -DGATES=<gates>
#         -DOPTIONS=<-D options, a list> -DEXPECTED=<lines, a list> -P <this>
cmake_policy(VERSION 3.21...3.25)
file(REMOVE_RECURSE ${WORK})
# CMake would also take the build type from the environment.
unset(ENV{CMAKE_BUILD_TYPE})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} ${OPTIONS} "-DPOLE_GATES=${GATES}"
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE ${WORK})
string(REGEX MATCHALL "CMake Error" errors "${output}")
list(LENGTH errors count)
# The comparison's lines are CMake's preformatted text, which it never wraps.
string(REGEX MATCHALL "\n    [^\n]+" lines "${output}")
list(TRANSFORM lines REPLACE "^\n    " "")
set(missing ${EXPECTED})
if(lines)
  list(REMOVE_ITEM missing ${lines})
endif()
if(NOT failed OR NOT count EQUAL 1 OR missing)
  list(JOIN OPTIONS " " options)
  list(JOIN EXPECTED "\n  " expected)
  message(FATAL_ERROR "Configured with the gates \"${GATES}\" and ${options}, ${SOURCE} should have failed with one "
    "error, the gates' comparison, with the lines:\n  ${expected}\nbut ended with status ${failed} and ${count} "
    "errors:\n${output}")
endif()
