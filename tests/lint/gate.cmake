# Fails unless configuring the tree with one gate, and with options that break what the gate
# promises, fails with the gate's own message, so that a gate whose check has gone fails here
# instead of passing every build that names it:
#   cmake -DSOURCE=<tree> -DWORK=<a new directory> -DGENERATOR=<generator> -DGATE=<gate>
#         -DOPTIONS=<-D options, a list> -DEXPECTED=<regular expression> -P <this>
cmake_policy(VERSION 3.21...3.25)
file(REMOVE_RECURSE ${WORK})
# CMake would also take the build type from the environment.
unset(ENV{CMAKE_BUILD_TYPE})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} -DPOLE_GATES=${GATE} ${OPTIONS}
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE ${WORK})
if(NOT failed OR NOT output MATCHES "${EXPECTED}")
  list(JOIN OPTIONS " " options)
  message(FATAL_ERROR "Configured with the gate ${GATE} and ${options}, ${SOURCE} should have failed with "
    "\"${EXPECTED}\", but ended with status ${failed}:\n${output}")
endif()
