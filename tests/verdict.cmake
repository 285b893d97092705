# Fails unless a test program, asked to fail its test Verdict.FailsWhenAskedTo (test_main.cpp),
# ends with GoogleTest's status for a failure, 1, and names that test as failed.
#   cmake -DPROGRAM=<test program> [-DEMULATOR=<the command that runs it>] -P <this>
# The emulator's command comes as a list, since cmake would take its options, such as
# qemu-user's -L, for its own.
cmake_policy(VERSION 3.21...3.25)
set(command ${EMULATOR} ${PROGRAM})

set(ENV{POLE_TEST_FAIL_ON_PURPOSE} 1)
execute_process(COMMAND ${command} --gtest_filter=Verdict.FailsWhenAskedTo RESULT_VARIABLE status
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 1 OR NOT output MATCHES "\n\\[  FAILED  \\] Verdict\\.FailsWhenAskedTo ")
  list(JOIN command " " command)
  message(FATAL_ERROR "Asked to fail a test, ${command} ended with status ${status} instead of 1, "
    "or did not name the test as failed:\n${output}")
endif()
