# Builds tests/consumer as a Make user does, in a directory of its own, with the flags that
# pkg-config gives, and runs it; fails unless each step succeeds and pkg-config gives the
# package's version:
#   cmake -DPKG_CONFIG=<pkg-config> -DMAKE=<make> -DCXX=<compiler> -DVERSION=<version>
#         -DCONSUMER=<tests/consumer> -DWORK=<a new directory> [-DPC_DIR=<where statistiky.pc is>]
#         [-DSOURCE=<pole's tree> -DGENERATOR=<generator>] -P <this>
# With SOURCE, pole is first installed with absolute directories, as GNUInstallDirs allows:
# configured with its data directory at WORK/data and a prefix that the install replaces
# with WORK/prefix, where its header then goes.
cmake_policy(VERSION 3.21...3.25)
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed (${failed}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
if(SOURCE)
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_INSTALL_PREFIX=${WORK}/configured -DCMAKE_INSTALL_DATADIR=${WORK}/data -DBUILD_TESTING=OFF
    -DPOLE_BENCHMARK=OFF)
  run(${CMAKE_COMMAND} --build ${WORK}/build --target pole --config Release)
  run(${CMAKE_COMMAND} --install ${WORK}/build --prefix ${WORK}/prefix --config Release)
  set(PC_DIR ${WORK}/data/pkgconfig)
endif()

set(ENV{PKG_CONFIG_PATH} ${PC_DIR})
set(ENV{PKG_CONFIG_LIBDIR} "")
run(${PKG_CONFIG} --modversion statistiky)
string(STRIP "${output}" found)
if(NOT found STREQUAL VERSION)
  message(FATAL_ERROR "pkg-config found statistiky ${found} in ${PC_DIR}, not ${VERSION}")
endif()
file(COPY ${CONSUMER}/Makefile ${CONSUMER}/main.cpp ${CONSUMER}/mean_product.cpp ${CONSUMER}/checks.hpp
  DESTINATION ${WORK}/consumer)
run(${MAKE} -C ${WORK}/consumer CXX=${CXX} PKG_CONFIG=${PKG_CONFIG})
run(${WORK}/consumer/consumer)
