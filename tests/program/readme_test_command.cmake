# Fails unless the README's test command, run as written in a tree whose build defines no tests,
# fails saying "No tests were found": one that passed there would pass a build that lost its
# tests. That tree's install-packages.sh is empty, and installs nothing.
#   cmake -DSOURCE=<tree> -DWORK=<a directory, made afresh> -DGENERATOR=<generator> -P <this>
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../scripts.cmake)

pole_readme_commands(command "Test it" ${SOURCE}/README.md)
list(LENGTH command lines)
if(NOT lines EQUAL 1)
  message(FATAL_ERROR "The README's section \"Test it\" has ${lines} lines of commands, not the test command:\n${command}")
endif()

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/tests/install-packages.sh "")
file(WRITE ${WORK}/CMakeLists.txt "cmake_minimum_required(VERSION 3.21)\nproject(no_tests NONE)\nenable_testing()\n")
set(ENV{CMAKE_GENERATOR} ${GENERATOR})
message(STATUS "The README's test command, where the build has no tests: ${command}")
pole_bounded(bounded)
execute_process(COMMAND ${bounded} sh -c "${command}" WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE ${WORK})
if(status EQUAL 0 OR NOT output MATCHES "No tests were found")
  message(FATAL_ERROR "The README's test command, where the build has no tests, should fail with \"No tests were "
    "found\", but ended with status ${status}:\n${output}")
endif()
