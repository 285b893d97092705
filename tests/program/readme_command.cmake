# Fails unless the README's command without CMake, read from the README as it stands, builds a
# program that prints a report of the shape that tests/report_shape.cmake gives, under the
# build's name for it, which its message on a full disk starts with. A fresh clone has
# only its sources, which the command finds beside it: it runs in a directory that holds
# those at the top of the tree and nothing else, so that a main.cpp that needs something of
# the build's, a definition or an include directory, fails here as it would for a reader.
#   cmake -DSOURCE=<the source tree> -DPROGRAM=<the program's name>
#         -DWORK=<a directory, made afresh> -P <this>
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../scripts.cmake)

file(READ ${SOURCE}/README.md readme)
set(heading "\n## Run it\n")
string(FIND "${readme}" "${heading}" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${SOURCE}/README.md has no section \"${heading}\"")
endif()
string(LENGTH "${heading}" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${readme}" ${start} -1 section)
# To the next section's heading, or to the end.
string(FIND "${section}" "\n## " end)
string(SUBSTRING "${section}" 0 ${end} section)
string(REGEX MATCHALL "`c\\+\\+ [^`]*`" commands "${section}")
list(LENGTH commands found)
if(NOT found EQUAL 1)
  message(FATAL_ERROR "The README's section \"Run it\" has ${found} commands that start with `c++ `, "
    "not the one that builds the program without CMake:\n${section}")
endif()
string(REGEX REPLACE "^`|`$" "" command "${commands}")

file(REMOVE_RECURSE ${WORK})
file(GLOB sources LIST_DIRECTORIES false ${SOURCE}/*.cpp ${SOURCE}/*.hpp)
file(COPY ${sources} DESTINATION ${WORK})
message(STATUS "In ${WORK}: ${command}")
pole_bounded(bounded)
execute_process(COMMAND ${bounded} sh -c "${command}" WORKING_DIRECTORY ${WORK} OUTPUT_FILE ${WORK}/output
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -DOUTPUT_FILE=${WORK}/output -P ${CMAKE_CURRENT_LIST_DIR}/../report_shape.cmake
  COMMAND_ERROR_IS_FATAL ANY)
if(NOT EXISTS ${WORK}/${PROGRAM})
  file(GLOB built LIST_DIRECTORIES false RELATIVE ${WORK} ${WORK}/*)
  message(FATAL_ERROR "The README's command without CMake did not build ${PROGRAM}, as the build names the "
    "program, but: ${built}")
endif()
pole_bounded(bounded)
execute_process(COMMAND ${bounded} ${WORK}/${PROGRAM} OUTPUT_FILE /dev/full ERROR_VARIABLE message)
string(FIND "${message}" "${PROGRAM}: " at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "Built without CMake, ${PROGRAM} did not start its message on a full disk with its name, "
    "as the build gives it (main.cpp names it for a build without CMake): ${message}")
endif()
