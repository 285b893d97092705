# What the tests' scripts share, for include() by a script that runs as cmake -P:
#   pole_shown(<variable> <text>) spells out the text's line breaks and tabs as \n, \r and \t,
#     so that a pattern in a message reads as it is written;
#   pole_collapsed(<variable> <text>) gives the text with each run of white space as one
#     space: CMake and other tools wrap their messages at a column, and a path of another
#     length moves the break;
#   pole_fail_if_any(<items> <separator> <before> [<after>]) stops the script where the list
#     of items is not empty, with one error: the text before, the items joined by the
#     separator, and the text after. A script collects each fault it finds, to name them all;
#   pole_readme_commands(<variable> <section> <readme>) gives the lines of the section's
#     shell blocks in README.md, as a user copies them;
#   pole_copy_sources(<tree> <destination>) copies what a fresh clone has of the tree, but
#     none of the builds that may lie within it;
#   pole_bounded(<variable> [<seconds>]) sets the variable to the words that, put before a
#     command, run it and all that it starts within what the test's own time limit leaves, or
#     within the seconds given, which must not be more, the last of the words: coreutils'
#     timeout gives them a process group of their own and ends it at the time, with SIGTERM and
#     then SIGKILL, and a shell around timeout kills what is left of the group once timeout has
#     ended, which timeout does not. A test's time limit ends only the script that CTest runs,
#     so a program that hung, or one that a command left running, would run on after the tests.
#     The limit is POLE_TEST_TIMEOUT, which pole_bounded_tests() (tests/CMakeLists.txt) gives
#     the test from its TIMEOUT; it counts from the script's start, and its last
#     pole_bounded_margin seconds are for the kill and for the script's own end.
# Run as cmake -DSECTION=<section> -P <this> from the top of the tree, it prints the commands
# of the README's section, a line each, for a shell to run as a user copies them; run as
# cmake -DWORKFLOWS=ON [-DPRESETS=<presets file>] -P <this>, the names of the workflow presets
# of CMakePresets.json (or of the file given), a line each, for CI to run, and it fails instead,
# naming each, where a configure, build or test preset that is not hidden, and so one that a
# user can pick, is a step of no workflow, which CI would never run; where a workflow lacks a
# configure, a build or a test step; and where no workflow's configure preset names a gate of
# cmake/gates.cmake, which CI would then check nowhere.
cmake_policy(VERSION 3.21...3.25)

if(NOT DEFINED pole_script_started)
  string(TIMESTAMP pole_script_started "%s" UTC)
endif()
set(pole_bounded_kill_after 5)
# The group's id is timeout's process id. timeout runs in the background, so that the shell
# learns that id, and reads the shell's own input, which a command in the background would be
# given /dev/null for; a shell without any gives /dev/null itself. No semicolon, which would
# split the list of words.
set(pole_bounded_shell [[
kill_after=$1 seconds=$2
shift 2
{
  command exec 3<&0
} 2>/dev/null || exec 3</dev/null
timeout --kill-after="$kill_after" "$seconds" "$@" <&3 3<&- &
group=$!
exec 3<&-
wait "$group"
status=$?
kill -s KILL -- "-$group" 2>/dev/null
exit "$status"
]])
math(EXPR pole_bounded_margin "${pole_bounded_kill_after} + 5")
function(pole_bounded variable)
  set(limit "$ENV{POLE_TEST_TIMEOUT}")
  if(NOT limit MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "pole_bounded needs the test's own time limit in POLE_TEST_TIMEOUT, which is "
      "\"${limit}\" here: give the test to pole_bounded_tests() in tests/CMakeLists.txt")
  endif()
  string(TIMESTAMP now "%s" UTC)
  math(EXPR ran "${now} - ${pole_script_started}")
  math(EXPR left "${limit} - ${ran} - ${pole_bounded_margin}")
  if(left LESS 1)
    message(FATAL_ERROR "pole_bounded: the test's time limit of ${limit} s leaves no time for a command after "
      "the ${ran} s that its script has run, and the last ${pole_bounded_margin} s, which are for the kill "
      "and for the script's own end")
  endif()
  set(seconds ${left})
  if(ARGC GREATER 1)
    set(seconds "${ARGV1}")
    if(NOT seconds MATCHES "^[0-9]+([.][0-9]+)?$" OR NOT seconds GREATER 0 OR seconds GREATER left)
      message(FATAL_ERROR "pole_bounded: ${seconds} s for a command, but the test's time limit of ${limit} s "
        "leaves it ${left} s, after the ${ran} s that its script has run, and the last ${pole_bounded_margin} "
        "s, which are for the kill and for the script's own end")
    endif()
  endif()
  set(${variable} sh -c "${pole_bounded_shell}" pole_bounded ${pole_bounded_kill_after} ${seconds} PARENT_SCOPE)
endfunction()

function(pole_shown variable text)
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

function(pole_collapsed variable text)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

function(pole_fail_if_any items separator before)
  if(NOT items STREQUAL "")
    set(after "")
    if(ARGC GREATER 3)
      set(after "${ARGV3}")
    endif()
    list(JOIN items "${separator}" items)
    message(FATAL_ERROR "${before}${items}${after}")
  endif()
endfunction()

function(pole_readme_commands variable section readme)
  file(STRINGS ${readme} lines ENCODING UTF-8)
  set(commands "")
  set(inside FALSE)
  set(block FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
      set(block FALSE)
      set(inside FALSE)
      if(line STREQUAL "## ${section}")
        set(inside TRUE)
      endif()
    elseif(inside AND line MATCHES "^```")
      if(block)
        set(block FALSE)
      elseif(line STREQUAL "```sh")
        set(block TRUE)
      endif()
    elseif(block)
      list(APPEND commands "${line}")
    endif()
  endforeach()
  if(NOT commands)
    message(FATAL_ERROR "${readme} has no ```sh block in its section \"${section}\"")
  endif()
  set(${variable} "${commands}" PARENT_SCOPE)
endfunction()

# The top of the tree only at its own level, where a build's directory may lie too, and the
# folders of sources below it.
function(pole_copy_sources tree destination)
  file(REMOVE_RECURSE ${destination})
  file(GLOB files LIST_DIRECTORIES false ${tree}/* ${tree}/.clang-*)
  file(COPY ${files} ${tree}/cmake ${tree}/tests ${tree}/bench DESTINATION ${destination})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND WORKFLOWS)
  include(${CMAKE_CURRENT_LIST_DIR}/../cmake/gates.cmake)
  if(NOT DEFINED PRESETS)
    set(PRESETS CMakePresets.json)
  endif()
  file(READ ${PRESETS} presets)
  # The indices of an array of the file, which may be left out, or empty.
  function(pole_indices variable)
    string(JSON count ERROR_VARIABLE none LENGTH "${presets}" ${ARGN})
    set(indices "")
    if(NOT none AND count GREATER 0)
      math(EXPR last "${count} - 1")
      foreach(index RANGE ${last})
        list(APPEND indices ${index})
      endforeach()
    endif()
    set(${variable} ${indices} PARENT_SCOPE)
  endfunction()
  # A configure preset's value of a cache variable or of the environment (<group>), as CMake
  # resolves it: the preset's own, or else that of the first preset that it inherits which has one.
  pole_indices(indices configurePresets)
  foreach(index IN LISTS indices)
    string(JSON name GET "${presets}" configurePresets ${index} name)
    set(pole_configure_preset_${name} configurePresets ${index})
  endforeach()
  function(pole_preset_value variable preset group key)
    set(value "")
    set(at ${pole_configure_preset_${preset}})
    string(JSON type ERROR_VARIABLE unset TYPE "${presets}" ${at} ${group} ${key})
    if(type STREQUAL "OBJECT")
      string(JSON value GET "${presets}" ${at} ${group} ${key} value)
    elseif(NOT unset)
      string(JSON value GET "${presets}" ${at} ${group} ${key})
    else()
      string(JSON type ERROR_VARIABLE none TYPE "${presets}" ${at} inherits)
      set(parents "")
      if(type STREQUAL "STRING")
        string(JSON parents GET "${presets}" ${at} inherits)
      elseif(type STREQUAL "ARRAY")
        pole_indices(inherited ${at} inherits)
        foreach(parent IN LISTS inherited)
          string(JSON parent GET "${presets}" ${at} inherits ${parent})
          list(APPEND parents ${parent})
        endforeach()
      endif()
      foreach(parent IN LISTS parents)
        pole_preset_value(value ${parent} ${group} ${key})
        if(NOT value STREQUAL "")
          break()
        endif()
      endforeach()
    endif()
    set(${variable} "${value}" PARENT_SCOPE)
  endfunction()
  set(names "")
  set(steps "")
  set(wrong "")
  set(ungated ${pole_known_gates})
  pole_indices(workflows workflowPresets)
  foreach(workflow IN LISTS workflows)
    string(JSON named GET "${presets}" workflowPresets ${workflow} name)
    list(APPEND names ${named})
    set(types "")
    pole_indices(indices workflowPresets ${workflow} steps)
    foreach(step IN LISTS indices)
      string(JSON type GET "${presets}" workflowPresets ${workflow} steps ${step} type)
      string(JSON name GET "${presets}" workflowPresets ${workflow} steps ${step} name)
      list(APPEND steps "${type} preset ${name}")
      list(APPEND types ${type})
      # What CI checks in that build: the gates that its configure preset names.
      if(type STREQUAL "configure")
        pole_preset_value(gates ${name} cacheVariables POLE_GATES)
        string(REGEX MATCHALL "[$]env{[^}]*}" references "${gates}")
        foreach(reference IN LISTS references)
          string(REGEX REPLACE "^[$]env{(.*)}$" "\\1" key "${reference}")
          pole_preset_value(value ${name} environment ${key})
          string(REPLACE "${reference}" "${value}" gates "${gates}")
        endforeach()
        if(gates)
          list(REMOVE_ITEM ungated ${gates})
        endif()
      endif()
    endforeach()
    foreach(type IN ITEMS configure build test)
      if(NOT type IN_LIST types)
        list(APPEND wrong "the workflow ${named} has no ${type} step, which CI needs to configure, build and test it")
      endif()
    endforeach()
  endforeach()
  foreach(kind IN ITEMS configure build test)
    pole_indices(indices ${kind}Presets)
    foreach(index IN LISTS indices)
      string(JSON name GET "${presets}" ${kind}Presets ${index} name)
      string(JSON hidden ERROR_VARIABLE shown GET "${presets}" ${kind}Presets ${index} hidden)
      if((shown OR NOT hidden) AND NOT "${kind} preset ${name}" IN_LIST steps)
        list(APPEND wrong "no workflow has the ${kind} preset ${name}, which CI would never run")
      endif()
    endforeach()
  endforeach()
  foreach(gate IN LISTS ungated)
    list(APPEND wrong "no workflow's configure preset names the gate ${gate}, which CI would check nowhere")
  endforeach()
  pole_fail_if_any("${wrong}" "\n  " "${PRESETS} does not give CI every check:\n  ")
  list(JOIN names "\n" names)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${names}")
elseif(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  pole_readme_commands(commands "${SECTION}" README.md)
  list(JOIN commands "\n" commands)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${commands}")
endif()
