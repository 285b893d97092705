# Fails unless the tree, configured afresh with no option but its toolchain's, builds the
# optimized, hardened program that the README's run command promises:
#   cmake -DSOURCE=<tree> -DWORK=<a new directory> -DGENERATOR=<generator>
#         [-DTOOLCHAIN=<-D options of the toolchain>] -P <this>
# Its own hardening test, built there, checks the program.
cmake_policy(VERSION 3.21...3.25)
file(REMOVE_RECURSE ${WORK})
# CMake would also take the build type from the environment, which is not the tree's default.
unset(ENV{CMAKE_BUILD_TYPE})
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    message(FATAL_ERROR "${what} failed (${failed}):\n${output}")
  endif()
endfunction()
run("configuring ${SOURCE} afresh" ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} ${TOOLCHAIN})

file(STRINGS ${WORK}/CMakeCache.txt cached REGEX "^(CMAKE_BUILD_TYPE|POLE_HARDENING):")
set(wrong "")
foreach(expected IN ITEMS "CMAKE_BUILD_TYPE:STRING=Release" "POLE_HARDENING:BOOL=ON")
  if(NOT expected IN_LIST cached)
    list(APPEND wrong "${expected}")
  endif()
endforeach()
list(JOIN cached ", " cached)
if(wrong)
  list(JOIN wrong ", " wrong)
  message(FATAL_ERROR "A plain configure of ${SOURCE} should give ${wrong}, but gave: ${cached}")
endif()

run("building pole" ${CMAKE_COMMAND} --build ${WORK} --target pole)
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${WORK} -R "^hardening[.]pole$" --no-tests=error
  --output-on-failure RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "The plainly configured pole is not hardened as its build says:\n${output}")
endif()
message(STATUS "a plain configure gives ${cached}, and a hardened pole")
