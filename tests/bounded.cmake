# Runs a command through pole_bounded (tests/scripts.cmake), for a test whose command would
# otherwise be a program that CTest starts: CTest's time limit ends that program alone, and
# what the program started would run on. It fails where the command fails.
#   cmake "-DCOMMAND=<the command>" -P <this>, as a test given to pole_bounded_tests()
# The command comes as a list, since cmake would take its options for its own.
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/scripts.cmake)

pole_bounded(bounded)
execute_process(COMMAND ${bounded} ${COMMAND} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  list(JOIN COMMAND " " COMMAND)
  message(FATAL_ERROR "${COMMAND} ended with status ${status}")
endif()
