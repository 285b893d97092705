# Fails unless the tree, configured where one tool of its tests is missing, says which package
# has it, and that tool's test ends as CTest's skip, whose reason in CTest's log names the
# tool and the package, as a machine without the tool has it:
#   cmake -DSOURCE=<tree> -DWORK=<a new directory> -DGENERATOR=<generator> -DOPTIONS=<options>
#         -DVARIABLE=<the tool's variable> -DTOOL=<tool> -DPACKAGE=<its package> -DTEST=<its test>
#         -DCTEST=<ctest> -P <this>
# The variable is set false, which find_program takes as its answer. What a test that skips
# for want of a tool says is read where the tree sets it, as CI reads it, and is not given
# on the command line, where CI would find it in CTest's log of this test.
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../scripts.cmake)
file(STRINGS ${SOURCE}/tests/CMakeLists.txt PHRASE REGEX "^set\\(pole_skip_phrase \"[^\"]+\"\\)$")
string(REGEX REPLACE "^set\\(pole_skip_phrase \"([^\"]+)\"\\)$" "\\1" PHRASE "${PHRASE}")
if(NOT PHRASE)
  message(FATAL_ERROR "${SOURCE}/tests/CMakeLists.txt sets no pole_skip_phrase")
endif()
file(REMOVE_RECURSE ${WORK})
unset(ENV{CMAKE_BUILD_TYPE})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} ${OPTIONS} -D${VARIABLE}=OFF
  RESULT_VARIABLE failed OUTPUT_VARIABLE configured ERROR_VARIABLE configured)
pole_collapsed(said "${configured}")
set(named "${TOOL} (Debian package: ${PACKAGE})")
string(FIND "${said}" "${TOOL} not found, so the tests that need it are skipped (Debian package: ${PACKAGE})" at)
if(failed OR at EQUAL -1)
  message(FATAL_ERROR "Configured without ${TOOL}, ${SOURCE} should have said which package has it:\n${configured}")
endif()
execute_process(COMMAND ${CTEST} --test-dir ${WORK} -R "^${TEST}$" --no-tests=error
  RESULT_VARIABLE failed OUTPUT_VARIABLE tested ERROR_VARIABLE tested)
file(READ ${WORK}/Testing/Temporary/LastTest.log logged)
file(REMOVE_RECURSE ${WORK})
pole_collapsed(said "${tested}")
string(FIND "${logged}" "${PHRASE} ${named}" at)
if(failed OR NOT said MATCHES "The following tests did not run: [0-9]+ - ${TEST} \\(Skipped\\)" OR at EQUAL -1)
  message(FATAL_ERROR "Without ${TOOL}, ${TEST} should have been skipped, with \"${PHRASE} ${named}\" in "
    "CTest's log, but ctest ended with status ${failed}:\n${tested}\nand logged:\n${logged}")
endif()
