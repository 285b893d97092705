# What the tests' scripts share, for include() by a script that runs as cmake -P:
#   pole_shown(<variable> <text>) spells out the text's line breaks and tabs as \n, \r and \t,
#     so that a pattern in a message reads as it is written;
#   pole_collapsed(<variable> <text>) gives the text with each run of white space as one
#     space: CMake and other tools wrap their messages at a column, and a path of another
#     length moves the break;
#   pole_readme_commands(<variable> <section> <readme>) gives the lines of the section's
#     shell blocks in README.md, as a user copies them;
#   pole_copy_sources(<tree> <destination>) copies what a fresh clone has of the tree, but
#     none of the builds that may lie within it;
#   pole_bounded(<variable> [<seconds>]) sets the variable to the words that, put before a
#     command, run it and all that it starts within what the test's own time limit leaves, or
#     within the seconds given, which must not be more: coreutils' timeout gives them a process
#     group of their own and ends it, with SIGTERM and then SIGKILL. A test's time limit ends
#     only the script that CTest runs, so a program that hung would run on after the tests. The
#     limit is POLE_TEST_TIMEOUT, which pole_bounded_tests() (tests/CMakeLists.txt) gives the
#     test from its TIMEOUT; it counts from the script's start, and its last
#     pole_bounded_margin seconds are for the kill and for the script's own end.
# Run as cmake -DSECTION=<section> -P <this> from the top of the tree, it prints the commands
# of the README's section, a line each, for a shell to run as a user copies them; run as
# cmake -DWORKFLOWS=ON [-DPRESETS=<presets file>] -P <this>, the names of the workflow presets
# of CMakePresets.json (or of the file given), a line each, for CI to run, and it fails instead,
# naming each, where a configure, build or test preset that is not hidden, and so one that a
# user can pick, is a step of no workflow, which CI would never run.
cmake_policy(VERSION 3.21...3.25)

if(NOT DEFINED pole_script_started)
  string(TIMESTAMP pole_script_started "%s" UTC)
endif()
set(pole_bounded_kill_after 5)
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
  set(${variable} timeout --kill-after=${pole_bounded_kill_after} ${seconds} PARENT_SCOPE)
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
  set(names "")
  set(steps "")
  pole_indices(workflows workflowPresets)
  foreach(workflow IN LISTS workflows)
    string(JSON name GET "${presets}" workflowPresets ${workflow} name)
    list(APPEND names ${name})
    pole_indices(indices workflowPresets ${workflow} steps)
    foreach(step IN LISTS indices)
      string(JSON type GET "${presets}" workflowPresets ${workflow} steps ${step} type)
      string(JSON name GET "${presets}" workflowPresets ${workflow} steps ${step} name)
      list(APPEND steps "${type} preset ${name}")
    endforeach()
  endforeach()
  set(unrun "")
  foreach(kind IN ITEMS configure build test)
    pole_indices(indices ${kind}Presets)
    foreach(index IN LISTS indices)
      string(JSON name GET "${presets}" ${kind}Presets ${index} name)
      string(JSON hidden ERROR_VARIABLE shown GET "${presets}" ${kind}Presets ${index} hidden)
      if((shown OR NOT hidden) AND NOT "${kind} preset ${name}" IN_LIST steps)
        list(APPEND unrun "the ${kind} preset ${name}")
      endif()
    endforeach()
  endforeach()
  if(unrun)
    list(JOIN unrun ", " unrun)
    message(FATAL_ERROR "${PRESETS}: no workflow has ${unrun}, which CI would never run")
  endif()
  list(JOIN names "\n" names)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${names}")
elseif(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  pole_readme_commands(commands "${SECTION}" README.md)
  list(JOIN commands "\n" commands)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${commands}")
endif()
