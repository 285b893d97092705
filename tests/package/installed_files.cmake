# Fails unless a prefix holds exactly the files expected, each usable where users' tools look:
#   cmake -DPREFIX=<dir> -DFILES=<paths relative to it> [-DBUILD=<build dir> -DCONFIG=<config>]
#         [-DPROGRAMS=<those of FILES that run>] [-DPOLE=<the program's path among them>]
#         [-DEMULATOR=<command>] -P <this>
# With BUILD, that build is first installed into a new PREFIX. Each of PROGRAMS must have mode
# 755 and the other files 644; each of PROGRAMS must run and exit with 0, through EMULATOR
# where one is given, POLE printing its report.
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../report_shape.cmake)
# The lists may also come separated by spaces, as no path in a prefix has one.
string(REPLACE " " ";" FILES "${FILES}")
string(REPLACE " " ";" PROGRAMS "${PROGRAMS}")
if(BUILD)
  file(REMOVE_RECURSE ${PREFIX})
  if(CONFIG)
    set(config --config ${CONFIG})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} ${config} COMMAND_ERROR_IS_FATAL ANY)
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
set(missing ${FILES})
list(REMOVE_ITEM missing ${installed})
set(unexpected ${installed})
list(REMOVE_ITEM unexpected ${FILES})
if(missing OR unexpected)
  string(REPLACE ";" " " missing "${missing}")
  string(REPLACE ";" " " unexpected "${unexpected}")
  message(FATAL_ERROR "${PREFIX} has other files than expected:\n  missing: ${missing}\n  unexpected: ${unexpected}")
endif()

# Installed as root and tested as root, a file that no one else may read or run would pass:
# each must have the mode that install gives it, for the users of a system-wide install.
# CMake cannot read a file's mode, so coreutils' stat does.
set(wrong_modes "")
foreach(file IN LISTS FILES)
  set(expected 644)
  if(file IN_LIST PROGRAMS)
    set(expected 755)
  endif()
  execute_process(COMMAND stat -c %a ${PREFIX}/${file} OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  if(NOT mode STREQUAL expected)
    list(APPEND wrong_modes "${file} has mode ${mode}, not ${expected}")
  endif()
endforeach()
pole_fail_if_any("${wrong_modes}" "\n  " "In ${PREFIX}, not every user may use each file:\n  ")

foreach(program IN LISTS PROGRAMS)
  pole_bounded(bounded)
  execute_process(COMMAND ${bounded} ${EMULATOR} ${PREFIX}/${program} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR errors)
    message(FATAL_ERROR "${program} exited with ${status}: ${errors}")
  endif()
  if(program STREQUAL POLE AND NOT output MATCHES "^${pole_report_shape}$")
    pole_shown(shape "${pole_report_shape}")
    string(REPLACE "\n" "\n  " output "  ${output}")
    message(FATAL_ERROR "${PREFIX}/${program} did not print a report of the shape that "
      "${pole_report_shape_file} gives:\n  ${shape}\nIt printed:\n${output}")
  endif()
  message(STATUS "${program} ran")
endforeach()
