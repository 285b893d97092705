# Fails unless the gates' comparison (pole_gates_unfit), over each planted build of the table
# below, gives exactly the lines that the case expects, none where the gates fit; unless the
# table has, for every gate, a build that does not fit it and a build whose gates leave it
# out; and unless a part of the build that asks for a gate that is none stops configuring:
#   cmake -DGATES=<cmake/gates.cmake> -DWORK=<a new directory> -P <this>
# Each case is a build like the gcc preset's, with what it changes of it. That a mismatch
# stops configuring, gate.configured shows.
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../scripts.cmake)
include(${GATES})
set(like_gcc CMAKE_CXX_COMPILER_ID=GNU POLE_MAKES_x86_64=ON CMAKE_SIZEOF_VOID_P=8 CMAKE_SYSTEM_NAME=Linux
  CMAKE_BUILD_TYPE=Release CMAKE_COMPILE_WARNING_AS_ERROR=ON POLE_HARDENING=ON pole_hardening_tested=ON BUILD_TESTING=ON)
set(gcc_gates warnings_as_errors every_flag every_tool optimized hardening gcc x86_64)

set(wrong "")
set(unfit "")
set(left_out "")
# case(<what it shows> [GATES <gates>...] [SET <variable>=<value>...] [LINES <expected line>...])
# GATES stands for the gcc preset's; no LINES, for gates that fit. What a case sets is its own.
function(case what)
  cmake_parse_arguments(PARSE_ARGV 1 case "" "" "GATES;SET;LINES")
  if(NOT DEFINED case_GATES)
    set(case_GATES ${gcc_gates})
  endif()
  foreach(setting IN LISTS like_gcc case_SET)
    string(FIND "${setting}" "=" at)
    string(SUBSTRING "${setting}" 0 ${at} name)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${setting}" ${at} -1 value)
    set(${name} "${value}")
  endforeach()
  set(POLE_GATES ${case_GATES})
  pole_gates_unfit(lines)
  if(NOT "${lines}" STREQUAL "${case_LINES}")
    list(JOIN case_GATES " " gates)
    list(JOIN case_SET " " set)
    list(JOIN case_LINES "\n    " expected)
    list(JOIN lines "\n    " lines)
    foreach(given IN ITEMS expected lines)
      if("${${given}}" STREQUAL "")
        set(${given} "nothing")
      endif()
    endforeach()
    list(APPEND wrong "${what} (${gates} ${set}): should have given\n    ${expected}\n  but gave\n    ${lines}")
    set(wrong "${wrong}" PARENT_SCOPE)
  endif()
  foreach(line IN LISTS case_LINES)
    if(line MATCHES "^([a-z0-9_]+): ")
      list(APPEND unfit ${CMAKE_MATCH_1})
    elseif(line MATCHES "^([a-z0-9_]+) is not named")
      list(APPEND left_out ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(unfit ${unfit} PARENT_SCOPE)
  set(left_out ${left_out} PARENT_SCOPE)
endfunction()

case("the gcc preset's build fits its gates")
case("so does a build without optimization, neither hardened nor named so" GATES warnings_as_errors every_flag every_tool gcc x86_64
  SET CMAKE_BUILD_TYPE=Debug POLE_HARDENING=OFF)
foreach(type IN ITEMS RelWithDebInfo MinSizeRel)
  case("so does ${type}, an optimized build type as well" SET CMAKE_BUILD_TYPE=${type})
  case("${type} without hardening" GATES warnings_as_errors every_flag every_tool optimized gcc x86_64
    SET CMAKE_BUILD_TYPE=${type} POLE_HARDENING=OFF LINES "hardening is not named, but an optimized build must check it")
endforeach()
case("a multi-config build is optimized" SET CMAKE_BUILD_TYPE= multi_config=ON)
case("the sanitize preset's build fits its gates" GATES warnings_as_errors every_flag every_tool gcc x86_64 sanitizers
  SET CMAKE_BUILD_TYPE=Debug POLE_SANITIZED=ON)
case("a build without its tests, which names no gates" GATES "" SET BUILD_TESTING=OFF pole_hardening_tested=OFF)
case("a build without its tests that names gates" SET BUILD_TESTING=OFF pole_hardening_tested=OFF
  LINES "BUILD_TESTING is OFF, so no test checks them: to build the program without its tests, configure it with -DPOLE_GATES= too, which names no gates, or without a preset")

# A gate that the build does not fit.
list(JOIN pole_known_gates ", " known)
case("a gate that is none" GATES ${gcc_gates} no_such_gate LINES "no_such_gate: no gate of this build, which knows: ${known}")
case("warnings that are not errors" SET CMAKE_COMPILE_WARNING_AS_ERROR=OFF
  LINES "warnings_as_errors: CMAKE_COMPILE_WARNING_AS_ERROR is not on")
case("a flag not taken" SET pole_flags_not_taken=-fstack-protector-strong
  LINES "every_flag: not taken: -fstack-protector-strong")
case("a tool not found" SET "pole_missing_tools=mandoc (Debian package: mandoc)"
  LINES "every_tool: not found: mandoc (Debian package: mandoc)")
case("no clang-tidy" GATES ${gcc_gates} clang_tidy LINES "clang_tidy: CMAKE_CXX_CLANG_TIDY is empty")
case("no sanitizer" GATES ${gcc_gates} sanitizers LINES "sanitizers: CMAKE_CXX_FLAGS asks for no sanitizer")
case("hardening turned off" SET POLE_HARDENING=OFF LINES "hardening: POLE_HARDENING is OFF")
case("hardening of a sanitized build" GATES ${gcc_gates} sanitizers SET POLE_SANITIZED=ON
  LINES "hardening: the program is built with sanitizers")
case("hardening with no test of it" SET pole_hardening_tested=OFF
  LINES "hardening: it defines no test of the program's hardening")
case("a build that is not optimized" SET CMAKE_BUILD_TYPE=Debug
  LINES "optimized: its build type is \"Debug\", not one of Release, RelWithDebInfo, MinSizeRel")
case("another compiler than GCC" SET CMAKE_CXX_COMPILER_ID=MSVC LINES "gcc: it is compiled by MSVC")
case("another compiler than Clang" GATES warnings_as_errors every_flag every_tool optimized hardening clang x86_64
  SET CMAKE_CXX_COMPILER_ID=Intel LINES "clang: it is compiled by Intel")
case("a program for Linux" GATES ${gcc_gates} windows LINES "windows: it makes programs for Linux")
case("a 64-bit program" GATES ${gcc_gates} 32_bit LINES "32_bit: its pointers have 8 bytes")
foreach(processor IN LISTS pole_processors)
  case("a program for no processor" GATES warnings_as_errors every_flag every_tool optimized hardening gcc ${processor}
    SET POLE_MAKES_x86_64=OFF LINES "${processor}: its compiler does not meet ${pole_condition_${processor}}")
endforeach()

# A fact of the build that its gates leave out.
foreach(gate IN LISTS gcc_gates)
  set(gates ${gcc_gates})
  list(REMOVE_ITEM gates ${gate})
  case("the gcc preset's build without its gate ${gate}" GATES ${gates} LINES "${gate} is not named, but the build is so")
endforeach()
case("clang-tidy run" SET CMAKE_CXX_CLANG_TIDY=clang-tidy LINES "clang_tidy is not named, but the build is so")
case("a sanitized build" GATES warnings_as_errors every_flag every_tool gcc x86_64 SET CMAKE_BUILD_TYPE=Debug POLE_SANITIZED=ON
  LINES "sanitizers is not named, but the build is so")
case("a Windows program" SET WIN32=ON LINES "windows is not named, but the build is so")
case("a 32-bit program" SET CMAKE_SIZEOF_VOID_P=4 LINES "32_bit is not named, but the build is so")
case("compiled by Clang" GATES warnings_as_errors every_flag every_tool optimized hardening x86_64
  SET CMAKE_CXX_COMPILER_ID=Clang LINES "clang is not named, but the build is so")
foreach(processor IN LISTS pole_processors)
  case("a program for ${processor}" GATES warnings_as_errors every_flag every_tool optimized hardening gcc
    SET POLE_MAKES_x86_64=OFF POLE_MAKES_${processor}=ON LINES "${processor} is not named, but the build is so")
endforeach()

# A part of the build that asks for a gate by a name that is none, which would otherwise
# never find it named, stops configuring.
file(WRITE ${WORK}/asks.cmake "include([[${GATES}]])\npole_gate(no_such_gate)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -P ${WORK}/asks.cmake RESULT_VARIABLE failed OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
file(REMOVE_RECURSE ${WORK})
pole_collapsed(said "${output}")
if(NOT failed OR NOT said MATCHES "no_such_gate is no gate of this build, which knows: warnings_as_errors")
  string(REPLACE ";" "\\;" output "${output}")
  list(APPEND wrong "pole_gate(no_such_gate) should have stopped, saying that it is no gate, but gave:\n${output}")
endif()

# Every gate, in both directions.
set(unshown "")
foreach(gate IN LISTS pole_known_gates)
  if(NOT gate IN_LIST unfit)
    list(APPEND unshown "a build that does not fit ${gate}")
  endif()
  if(NOT gate IN_LIST left_out)
    list(APPEND unshown "a build whose gates leave out ${gate}")
  endif()
endforeach()
if(unshown)
  list(JOIN unshown ", " unshown)
  list(APPEND wrong "The table has no case of ${unshown}")
endif()
pole_fail_if_any("${wrong}" "\n" "The gates' comparison, over planted builds:\n")
