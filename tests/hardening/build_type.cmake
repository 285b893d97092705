# Fails unless the program, built afresh in another build type with this build's toolchain, is
# hardened as hardening.cmake checks it:
#   cmake -DSOURCE=<tree> -DPROGRAM=<the program's name> -DWORK=<a new directory>
#         -DGENERATOR=<a single-config generator>
#         -DOPTIONS=<-D options of the toolchain> -DBUILD_TYPE=<type> -DREADELF=<readelf>
#         -DOBJDUMP=<objdump> -DFORTIFIED=ON|OFF -DOBJECT_NOTE=<text> -P <this>
cmake_policy(VERSION 3.21...3.25)
file(REMOVE_RECURSE ${WORK})
unset(ENV{CMAKE_BUILD_TYPE})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} ${OPTIONS}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DBUILD_TESTING=OFF COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target ${PROGRAM} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -DFORMAT=ELF -DREADELF=${READELF} -DOBJDUMP=${OBJDUMP} -DFILE=${WORK}/bin/${PROGRAM}
  -DFORTIFIED=${FORTIFIED} -DOBJECT=${WORK}/CMakeFiles/${PROGRAM}.dir/main.cpp.o
 -DOBJECT_NOTE=${OBJECT_NOTE}
  -P ${CMAKE_CURRENT_LIST_DIR}/hardening.cmake COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${WORK})
