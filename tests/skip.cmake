# Stands in for a test whose tool is missing (pole_test in CMakeLists.txt beside this file):
# its message makes CTest count the test as skipped, and its status fails the test wherever
# CTest would not.
#   cmake -DREASON=<why> -P <this>
message(FATAL_ERROR "${REASON}")
