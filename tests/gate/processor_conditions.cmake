# Fails unless the compiler makes programs for a processor of cmake/processors.cmake, as its
# own -dumpmachine says, not as the conditions would; unless that is the processor that
# configuring named (POLE_PROCESSOR); and unless the compiler meets that processor's condition
# and no other's, and, for 32-bit ARM, meets none without the hardware floating-point calling
# convention:
#   cmake -DCOMPILER=<compiler> -DNAMED=<the processor that configuring named>
#         -DWORK=<a new directory> -P <this>
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../scripts.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/processors.cmake)
execute_process(COMMAND ${COMPILER} -dumpmachine OUTPUT_VARIABLE machine OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
set(own "")
foreach(processor IN LISTS pole_processors)
  if(machine MATCHES "${pole_machine_${processor}}")
    set(own ${processor})
  endif()
endforeach()
if(NOT own)
  message(FATAL_ERROR "${COMPILER} makes programs for ${machine}, which cmake/processors.cmake does not know")
elseif(NOT own STREQUAL NAMED)
  message(FATAL_ERROR "${COMPILER} makes programs for ${machine}, an ${own} processor, but configuring named "
    "\"${NAMED}\"")
endif()
set(compilers "||${own}")
if(own STREQUAL "armhf")
  list(APPEND compilers "-mfloat-abi=softfp||")
endif()

file(REMOVE_RECURSE ${WORK})
foreach(processor IN LISTS pole_processors)
  file(WRITE ${WORK}/${processor}.cpp "#if !(${pole_condition_${processor}})\n#error\n#endif\n")
endforeach()
set(wrong "")
foreach(entry IN LISTS compilers)
  string(REPLACE "||" ";" entry "${entry}")
  list(GET entry 0 flags)
  list(GET entry 1 expected)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(met "")
  foreach(processor IN LISTS pole_processors)
    execute_process(COMMAND ${COMPILER} ${flags} -fsyntax-only ${WORK}/${processor}.cpp RESULT_VARIABLE failed
      OUTPUT_QUIET ERROR_QUIET)
    if(NOT failed)
      list(APPEND met ${processor})
    endif()
  endforeach()
  if(NOT met STREQUAL expected)
    list(JOIN flags " " flags)
    list(JOIN met ", " met)
    list(APPEND wrong "${COMPILER} ${flags} meets the conditions of \"${met}\", not of \"${expected}\" alone")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
pole_fail_if_any("${wrong}" "\n  " "The compiler should meet the condition of its own processor alone:\n  ")
