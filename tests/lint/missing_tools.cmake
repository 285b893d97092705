# Fails unless the tree, configured afresh where none of the tools that its tests look for is
# found, says which package has each, and each test that needs one ends as CTest's skip, whose
# reason in CTest's log names each tool that it lacks with its package, as a machine without
# them has it; and fails for each other test whose command has a tool in it, which declares no
# need of it and so would fail there instead of skipping:
#   cmake -DSOURCE=<tree> -DWORK=<a new directory> -DGENERATOR=<generator> -DOPTIONS=<options>
#         -DTOOLS=<the tools.cmake of a build of the tree> -DCTEST=<ctest> -DCONFIG=<configuration>
#         -P <this>
# The tests are those of the configuration, without which a multi-configuration build's ctest
# lists none. The tools are those that the build which wrote TOOLS looked for
# (pole_tools_written in tests/CMakeLists.txt), and the build made here must look for no
# other. Each tool's variable is set to a spelling of IGNORE of its own, which if() takes as
# false and find_program and find_path keep as their answer, and which names the tool wherever
# a command has it; CMake's own among them (CMAKE_OBJDUMP, CMAKE_NM) must leave configuring as
# it was. What a test that skips for want of a tool says is read where the tree sets it, as CI
# reads it, and is not given on the command line, where CI would find it in CTest's log of
# this test.
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../scripts.cmake)
file(STRINGS ${SOURCE}/tests/CMakeLists.txt PHRASE REGEX "^set\\(pole_skip_phrase \"[^\"]+\"\\)$")
string(REGEX REPLACE "^set\\(pole_skip_phrase \"([^\"]+)\"\\)$" "\\1" PHRASE "${PHRASE}")
if(NOT PHRASE)
  message(FATAL_ERROR "${SOURCE}/tests/CMakeLists.txt sets no pole_skip_phrase")
endif()

include(${TOOLS})
set(tools ${pole_tools})
if(NOT tools)
  message(FATAL_ERROR "${TOOLS} names no tool")
endif()
# The spellings are IGNORE's with the letters of the bits of the tool's number in capitals,
# from 1 to 62: neither the word in small letters nor in capitals, which a command may have.
set(letters i g n o r e)
set(number 0)
set(unfound "")
foreach(variable IN LISTS tools)
  math(EXPR number "${number} + 1")
  if(number GREATER 62)
    message(FATAL_ERROR "${TOOLS} names more tools than IGNORE has spellings to tell them apart by")
  endif()
  set(spelling "")
  set(bit 0)
  foreach(letter IN LISTS letters)
    math(EXPR capital "(${number} >> ${bit}) & 1")
    if(capital)
      string(TOUPPER ${letter} letter)
    endif()
    string(APPEND spelling ${letter})
    math(EXPR bit "${bit} + 1")
  endforeach()
  set(spelling_${variable} ${spelling})
  # Typed, as find_program leaves it: toolchain_settings in tests/CMakeLists.txt passes on what
  # a build was given untyped, which would put every tool into the commands of the tests that
  # configure the tree again.
  list(APPEND unfound -D${variable}:FILEPATH=${spelling})
  list(GET pole_tool_${variable} 0 what_${variable})
  list(GET pole_tool_${variable} 1 package_${variable})
  if(package_${variable} STREQUAL "")
    message(FATAL_ERROR "${TOOLS} names no package for ${what_${variable}} (${variable})")
  endif()
  set(named_${variable} "${what_${variable}} (Debian package: ${package_${variable}})")
endforeach()

file(REMOVE_RECURSE ${WORK})
unset(ENV{CMAKE_BUILD_TYPE})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} ${OPTIONS} ${unfound}
  RESULT_VARIABLE failed OUTPUT_VARIABLE configured ERROR_VARIABLE configured)
if(failed)
  message(FATAL_ERROR "${SOURCE} did not configure without its tests' tools (${unfound}):\n${configured}")
endif()
pole_collapsed(said "${configured}")
set(unsaid "")
foreach(variable IN LISTS tools)
  string(FIND "${said}"
    "${what_${variable}} not found, so the tests that need it are skipped (Debian package: ${package_${variable}})" at)
  if(at EQUAL -1)
    list(APPEND unsaid "${named_${variable}}")
  endif()
endforeach()
pole_fail_if_any("${unsaid}" ", "
  "Configured without its tests' tools, ${SOURCE} should have said which package has each of " ":\n${configured}")
unset(pole_tools)
include(${WORK}/tests/tools.cmake)
foreach(variable IN LISTS pole_tools)
  if(NOT variable IN_LIST tools)
    message(FATAL_ERROR "Configured without its tests' tools, ${SOURCE} looked for ${variable}, which the build "
      "that wrote ${TOOLS} did not: it was not set to not found")
  endif()
endforeach()

# Each test's command, as CTest has it, without running any.
execute_process(COMMAND ${CTEST} --test-dir ${WORK} -C ${CONFIG} --show-only=json-v1
  RESULT_VARIABLE failed OUTPUT_VARIABLE listed ERROR_VARIABLE error)
if(failed)
  message(FATAL_ERROR "ctest could not list the tests of ${WORK}:\n${error}")
endif()
# The tests in <undeclared> that <test>'s <text> names each tool in, where its spelling
# stands alone, or within a path or a list, but not within a word.
function(pole_undeclared test text)
  string(TOLOWER "${text}" lower)
  if(lower MATCHES "(^|[^a-z0-9_])ignore([^a-z0-9_]|$)")
    foreach(variable IN LISTS tools)
      if(text MATCHES "(^|[^A-Za-z0-9_])${spelling_${variable}}([^A-Za-z0-9_]|$)")
        list(APPEND undeclared "${test} runs ${what_${variable}} without NEEDS ${variable}")
      endif()
    endforeach()
    set(undeclared "${undeclared}" PARENT_SCOPE)
  endif()
endfunction()
string(JSON count LENGTH "${listed}" tests)
math(EXPR last "${count} - 1")
set(skipping "")
set(unlocated "")
set(undeclared "")
foreach(index RANGE ${last})
  string(JSON test GET "${listed}" tests ${index})
  string(JSON name GET "${test}" name)
  # CTest gives no command where it finds no program, as for a tool's, or one not yet built.
  string(JSON command ERROR_VARIABLE none GET "${test}" command)
  if(none)
    list(APPEND unlocated ${name})
    continue()
  endif()
  string(JSON length LENGTH "${command}")
  math(EXPR end "${length} - 1")
  string(JSON script GET "${command}" ${end})
  if(script STREQUAL "${SOURCE}/tests/skip.cmake")
    list(APPEND skipping ${name})
  else()
    pole_undeclared(${name} "${command}")
  endif()
endforeach()
# A regular expression of any of the names.
function(pole_pattern variable names)
  set(patterns "")
  foreach(name IN LISTS names)
    string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" name "${name}")
    list(APPEND patterns "${name}")
  endforeach()
  list(JOIN patterns "|" patterns)
  set(${variable} "(${patterns})" PARENT_SCOPE)
endfunction()
# The program that CTest did not find, which it names ahead of the test's own line.
if(unlocated)
  pole_pattern(pattern "${unlocated}")
  execute_process(COMMAND ${CTEST} --test-dir ${WORK} -C ${CONFIG} -N -V -R "^${pattern}$"
    OUTPUT_VARIABLE shown ERROR_VARIABLE shown)
  string(REPLACE ";" "\\;" shown "${shown}")
  string(REPLACE "\n" ";" shown "${shown}")
  set(program "")
  foreach(line IN LISTS shown)
    if(line MATCHES "^Could not find executable (.*)$")
      set(program "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ *Test +#[0-9]+: (.*)$")
      pole_undeclared("${CMAKE_MATCH_1}" "${program}")
      set(program "")
    endif()
  endforeach()
endif()
pole_fail_if_any("${undeclared}" "\n  " "Without their tools, these tests would fail instead of skipping:\n  ")
if(NOT skipping)
  message(FATAL_ERROR "Configured without its tests' tools, ${SOURCE} has no test that skips for want of one")
endif()

# Those that skip, alone: no fixture of theirs is set up, since none of them runs anything.
pole_pattern(pattern "${skipping}")
execute_process(COMMAND ${CTEST} --test-dir ${WORK} -C ${CONFIG} -R "^${pattern}$" -FA ".*" --no-tests=error
  --output-on-failure
  RESULT_VARIABLE failed OUTPUT_VARIABLE tested ERROR_VARIABLE tested)
file(READ ${WORK}/Testing/Temporary/LastTest.log logged)
file(REMOVE_RECURSE ${WORK})
if(failed)
  message(FATAL_ERROR "Without their tools, the tests that need them should have been skipped, but ctest ended "
    "with status ${failed}:\n${tested}")
endif()
# What each test printed, as CTest's log has it; its command, which the log names too, does
# not count.
pole_collapsed(said "${tested}")
set(unskipped "")
foreach(name IN LISTS skipping)
  string(FIND "${logged}" "Test: ${name}\n" at)
  set(output "")
  if(NOT at EQUAL -1)
    string(SUBSTRING "${logged}" ${at} -1 output)
    string(FIND "${output}" "\nOutput:\n" start)
    string(FIND "${output}" "<end of output>" end)
    if(start EQUAL -1 OR end LESS start)
      set(output "")
    else()
      math(EXPR length "${end} - ${start}")
      string(SUBSTRING "${output}" ${start} ${length} output)
      string(REGEX REPLACE "^\nOutput:\n-*\n" "" output "${output}")
    endif()
  endif()
  # The reason names each tool that the test lacks with its package, and nothing else.
  pole_collapsed(output "${output}")
  string(FIND "${output}" "${PHRASE} " at)
  set(named FALSE)
  if(NOT at EQUAL -1)
    string(LENGTH "${PHRASE} " length)
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${output}" ${at} -1 rest)
    string(STRIP "${rest}" rest)
    while(NOT rest STREQUAL "")
      set(named FALSE)
      foreach(variable IN LISTS tools)
        string(LENGTH "${named_${variable}}" length)
        string(SUBSTRING "${rest}" 0 ${length} start)
        if(start STREQUAL named_${variable})
          string(SUBSTRING "${rest}" ${length} -1 rest)
          string(REGEX REPLACE "^, " "" rest "${rest}")
          set(named TRUE)
          break()
        endif()
      endforeach()
      if(NOT named)
        break()
      endif()
    endwhile()
  endif()
  pole_pattern(pattern "${name}")
  if(NOT said MATCHES "The following tests did not run:.* [0-9]+ - ${pattern} \\(Skipped\\)")
    message(FATAL_ERROR "Without its tools, ${name} should have been skipped, but ctest said:\n${tested}")
  elseif(NOT named)
    list(APPEND unskipped "${name} printed: ${output}")
  endif()
endforeach()
string(CONCAT wanted "Without their tools, these tests should have said \"${PHRASE}\" and then each tool that they "
  "lack as \"<tool> (Debian package: <package>)\", and nothing else:\n  ")
pole_fail_if_any("${unskipped}" "\n  " "${wanted}")
