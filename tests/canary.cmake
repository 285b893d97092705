# Builds a canary afresh at every run of its test. Where warnings are not errors, a warning's
# canary leaves its object behind, and a build that found that object up to date would say
# nothing the test could find.
#   cmake -DBUILD_DIR=<dir> -DTARGET=<target> -DCONFIG=<config> -DOBJECTS=<its objects> -P <this>
file(REMOVE ${OBJECTS})
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}" --config "${CONFIG}")
