# Fails unless a copy of the tree, configured afresh without GoogleTest and Google Benchmark,
# says which package GoogleTest is in, builds the program, with the same bytes as the POLE given
# where COMPARE is on, which prints a report where RUN is on, and leaves a ctest that fails
# for want of tests:
#   cmake -DSOURCE=<tree> -DWORK=<a new directory> -DGENERATOR=<generator> -DCONFIG=<config>
#         -DOPTIONS=<-D options of the build> -DPOLE=<the build's program> -DPROGRAM=<its name>
#         -DCOMPARE=ON|OFF -DRUN=ON|OFF [-DEMULATOR=<command>] -P <this>
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../report_shape.cmake)

set(tree ${WORK}/${PROGRAM})
pole_copy_sources(${SOURCE} ${tree})
unset(ENV{CMAKE_BUILD_TYPE})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${tree}/build -G ${GENERATOR} ${OPTIONS}
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  RESULT_VARIABLE failed OUTPUT_VARIABLE configured ERROR_VARIABLE configured)
pole_collapsed(said "${configured}")
if(failed)
  message(FATAL_ERROR "Configuring the copy without the test frameworks failed:\n${configured}")
elseif(NOT said MATCHES "GoogleTest not found, so [^(]*\\(Debian package: libgtest-dev\\)")
  message(FATAL_ERROR "Configured without GoogleTest, the tree did not say which package has it:\n${configured}")
endif()
set(config "")
if(CONFIG)
  set(config --config ${CONFIG})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${tree}/build --target ${PROGRAM} ${config} COMMAND_ERROR_IS_FATAL ANY)
# Where the build puts it: a multi-config generator's Release program where a single-config
# build has it, and the others in a folder of their configuration.
get_filename_component(name ${POLE} NAME)
set(built ${tree}/build/bin/${name})
if(NOT EXISTS ${built})
  set(built ${tree}/build/bin/${CONFIG}/${name})
endif()
if(NOT EXISTS ${built})
  message(FATAL_ERROR "The copy's build made no ${name} in its bin")
endif()
if(COMPARE)
  file(SHA256 ${POLE} expected)
  file(SHA256 ${built} got)
  if(NOT got STREQUAL expected)
    message(FATAL_ERROR "${built}, built from a copy of the tree at another path, is not the same as ${POLE}: "
      "the build puts something of its path into the program")
  endif()
  message(STATUS "${name} from the copy has the same bytes")
endif()
if(RUN)
  pole_bounded(bounded)
  execute_process(COMMAND ${bounded} ${EMULATOR} ${built} OUTPUT_VARIABLE output COMMAND_ERROR_IS_FATAL ANY)
  if(NOT output MATCHES "^${pole_report_shape}$")
    message(FATAL_ERROR "${built} printed no report:\n${output}")
  endif()
endif()
# ctest's output here says that no tests were found, which is right, and so is kept out of
# this test's own.
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${tree}/build --no-tests=error
  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
if(NOT failed)
  message(FATAL_ERROR "ctest passed in a build without GoogleTest, where it has no tests to run")
endif()
file(REMOVE_RECURSE ${WORK})
