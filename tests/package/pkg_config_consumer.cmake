# Builds tests/package/consumer as a Make user does, in a directory of its own, with the flags
# that pkg-config gives, and runs it; fails unless each step succeeds and pkg-config gives the
# package's version:
#   cmake -DPKG_CONFIG=<pkg-config> -DMAKE=<make> -DCXX=<compiler> -DVERSION=<version>
#         -DCONSUMER=<tests/package/consumer> -DWORK=<a new directory> [-DPC_DIR=<where statistiky.pc is>]
#         [-DSOURCE=<the tree> -DPROGRAM=<its program's name> -DGENERATOR=<generator>
#          -DOPTIONS=<its configure's options> -DABSOLUTE=DATADIR|INCLUDEDIR] -P <this>,
# as a test given to pole_bounded_tests().
# With SOURCE, the tree is first installed with one of its directories absolute, as
# GNUInstallDirs allows, and with a space and a letter that ASCII does not have: configured
# with a prefix that the install then replaces, since the file must name the one it was
# installed with.
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../scripts.cmake)
# The directory outside the build tree goes on a failure too.
function(fail text)
  if(outside)
    file(REMOVE_RECURSE ${outside})
  endif()
  message(FATAL_ERROR "${text}")
endfunction()
# Each command within the test's time limit, with all that it starts.
function(run)
  pole_bounded(bounded)
  execute_process(COMMAND ${bounded} ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    string(REPLACE ";" " " command "${ARGN}")
    fail("${command} failed (${failed}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
if(SOURCE)
  set(prefix "${WORK}/the prefix-č")
  set(absolute "${WORK}/the ${ABSOLUTE}-č")
  if(ABSOLUTE STREQUAL "INCLUDEDIR")
    # CMake keeps an installed include directory out of the trees that it builds from.
    set(temporary $ENV{TMPDIR})
    if(NOT temporary)
      set(temporary /tmp)
    endif()
    string(RANDOM LENGTH 16 name)
    set(outside ${temporary}/${PROGRAM}-test-${name})
    set(absolute "${outside}/the ${ABSOLUTE}-č")
  endif()
  set(PC_DIR ${prefix}/share/pkgconfig)
  if(ABSOLUTE STREQUAL "DATADIR")
    set(PC_DIR ${absolute}/pkgconfig)
  endif()
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G ${GENERATOR} ${OPTIONS} -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_INSTALL_PREFIX=${WORK}/configured -DCMAKE_INSTALL_${ABSOLUTE}=${absolute}
    -DBUILD_TESTING=OFF -DPOLE_BENCHMARK=OFF)
  run(${CMAKE_COMMAND} --build ${WORK}/build --target ${PROGRAM} --config Release)
  run(${CMAKE_COMMAND} --install ${WORK}/build --prefix ${prefix} --config Release)
endif()

set(ENV{PKG_CONFIG_PATH} ${PC_DIR})
set(ENV{PKG_CONFIG_LIBDIR} "")
run(${PKG_CONFIG} --modversion statistiky)
string(STRIP "${output}" found)
if(NOT found STREQUAL VERSION)
  fail("pkg-config found statistiky ${found} in ${PC_DIR}, not ${VERSION}")
endif()
# The header's directory, and none of the flags that a consumer chooses for itself, such as
# its standard; pkg-config escapes a space or a byte beyond ASCII with a backslash.
run(${PKG_CONFIG} --cflags statistiky)
string(STRIP "${output}" cflags)
if(NOT cflags MATCHES "^-I([^ \\\\]|\\\\.)+$")
  fail("pkg-config gives the flags \"${cflags}\", not the one -I of the header's directory")
endif()
file(COPY ${CONSUMER}/Makefile ${CONSUMER}/main.cpp ${CONSUMER}/mean_product.cpp ${CONSUMER}/checks.hpp
  DESTINATION ${WORK}/consumer)
run(${MAKE} -C ${WORK}/consumer CXX=${CXX} PKG_CONFIG=${PKG_CONFIG})
run(${WORK}/consumer/consumer)
if(outside)
  file(REMOVE_RECURSE ${outside})
endif()
