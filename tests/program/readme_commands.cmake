# Fails unless the CMake that the README's "Run it" asks for is the tree's own minimum, given as
# MINIMUM (CMAKE_MINIMUM_REQUIRED_VERSION), and that of the presets is CMakePresets.json's,
# and each system's CMake that it names is new enough; and unless the README's run, install
# and uninstall commands, read from the README as it stands and run as written, in a copy of the tree and with a home of this test's own whose
# path has a space and a letter that ASCII does not have, do what the README says: the run
# command configures the optimized program, hardened by default, as its own hardening test
# finds it, and prints a report; the install command installs into ~/.local every file that
# it lists; the uninstall command removes each of them again. The build's toolchain comes
# from the environment that CMake reads on a first configure, so that the commands stay as
# written.
#   cmake -DSOURCE=<tree> -DPROGRAM=<the program's name> -DWORK=<a directory, made afresh>
#         -DMINIMUM=<version> -DGENERATOR=<generator> -DCOMPILER=<c++ compiler> [-DFLAGS=<its flags>]
#         [-DTOOLCHAIN_FILE=<file>] -DREADELF=<readelf> -DOBJDUMP=<objdump> -P <this>
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../report_shape.cmake)
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" name_pattern "${PROGRAM}")
# The hardening test must run, not skip for want of its tools.
foreach(tool IN ITEMS READELF OBJDUMP)
  if(NOT EXISTS "${${tool}}")
    message(FATAL_ERROR "${tool} is \"${${tool}}\", not a program that the run command's hardening test can run")
  endif()
endforeach()

pole_readme_commands(run "Run it" ${SOURCE}/README.md)
pole_readme_commands(install "Install and uninstall" ${SOURCE}/README.md)
list(LENGTH install lines)
if(NOT lines EQUAL 2)
  message(FATAL_ERROR "The README's section \"Install and uninstall\" has ${lines} lines of commands, not "
    "the install command and the uninstall command:\n${install}")
endif()
list(GET install 1 uninstall)
list(GET install 0 install)

# What "Run it" says of CMake, before its commands.
file(READ ${SOURCE}/README.md readme)
string(FIND "${readme}" "\n## Run it\n" at)
string(SUBSTRING "${readme}" ${at} -1 section)
string(SUBSTRING "${section}" 1 -1 section)
string(FIND "${section}" "\n## " end)
string(SUBSTRING "${section}" 0 ${end} section)
pole_collapsed(section "${section}")
file(READ ${SOURCE}/CMakePresets.json presets)
string(JSON major GET "${presets}" cmakeMinimumRequired major)
string(JSON minor GET "${presets}" cmakeMinimumRequired minor)
string(REGEX MATCH "CMake ([0-9]+[.][0-9]+) or newer" asked "${section}")
set(asked "${CMAKE_MATCH_1}")
string(REGEX MATCH "presets [^:]* need ([0-9]+[.][0-9]+)" presets_asked "${section}")
set(presets_asked "${CMAKE_MATCH_1}")
set(wrong "")
if(NOT asked VERSION_EQUAL MINIMUM)
  list(APPEND wrong "it asks for \"CMake ${asked} or newer\", where CMakeLists.txt asks for ${MINIMUM}")
endif()
if(NOT presets_asked VERSION_EQUAL "${major}.${minor}")
  list(APPEND wrong "it says that the presets need \"${presets_asked}\", where CMakePresets.json asks for ${major}.${minor}")
endif()
string(REGEX MATCHALL "CMake [0-9]+[.][0-9]+" named "${section}")
list(TRANSFORM named REPLACE "^CMake " "")
foreach(version IN LISTS named)
  if(version VERSION_LESS MINIMUM AND NOT version STREQUAL asked)
    list(APPEND wrong "it names CMake ${version}, older than ${MINIMUM}")
  endif()
endforeach()
pole_fail_if_any("${wrong}" "\n  " "The README's \"Run it\" does not say what CMake the tree needs:\n  ")

set(tree ${WORK}/tree)
pole_copy_sources(${SOURCE} ${tree})
set(home "${WORK}/home dir-č")
file(MAKE_DIRECTORY ${home})
set(ENV{HOME} ${home})
set(ENV{CMAKE_GENERATOR} ${GENERATOR})
set(ENV{CXX} ${COMPILER})
set(ENV{CXXFLAGS} "${FLAGS}")
if(TOOLCHAIN_FILE)
  set(ENV{CMAKE_TOOLCHAIN_FILE} ${TOOLCHAIN_FILE})
endif()
# What a user's environment may hold besides, which would choose for the commands.
foreach(variable IN ITEMS CMAKE_BUILD_TYPE CMAKE_CONFIGURATION_TYPES CMAKE_INSTALL_PREFIX DESTDIR)
  unset(ENV{${variable}})
endforeach()

foreach(command IN LISTS run)
  message(STATUS "The README's run command: ${command}")
  pole_bounded(bounded)
  execute_process(COMMAND ${bounded} sh -c "${command}" WORKING_DIRECTORY ${tree} OUTPUT_VARIABLE output
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(NOT output MATCHES "(^|\n)${pole_report_shape}$")
  pole_shown(shape "${pole_report_shape}")
  message(FATAL_ERROR "The README's run command does not end with a report of the shape that "
    "${pole_report_shape_file} gives:\n  ${shape}\nIt printed:\n${output}")
endif()

# What it builds is the program alone, where the README says.
execute_process(COMMAND find . -type f -perm -u+x ! -name "*.sh" ! -path "*/CMakeFiles/*"
  WORKING_DIRECTORY ${tree}/build OUTPUT_VARIABLE programs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT programs STREQUAL "./bin/${PROGRAM}")
  message(FATAL_ERROR "The README's run command built other programs than build/bin/${PROGRAM}: ${programs}")
endif()

# The defaults of a plain configure: a multi-config generator builds what it is told.
set(expected "POLE_HARDENING:BOOL=ON")
file(STRINGS ${tree}/build/CMakeCache.txt cached REGEX "^CMAKE_CONFIGURATION_TYPES:")
if(NOT cached)
  list(APPEND expected "CMAKE_BUILD_TYPE:STRING=Release")
endif()
file(STRINGS ${tree}/build/CMakeCache.txt cached REGEX "^(CMAKE_BUILD_TYPE|POLE_HARDENING):")
foreach(setting IN LISTS expected)
  if(NOT setting IN_LIST cached)
    list(JOIN cached ", " cached)
    message(FATAL_ERROR "The README's run command should configure ${setting}, but configured: ${cached}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DPOLE_READELF=${READELF} -DPOLE_OBJDUMP=${OBJDUMP} -S ${tree} -B ${tree}/build
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${tree}/build -C Release -R "^hardening[.]${name_pattern}$"
  --no-tests=error --output-on-failure COMMAND_ERROR_IS_FATAL ANY)

message(STATUS "The README's install command: ${install}")
execute_process(COMMAND sh -c "${install}" WORKING_DIRECTORY ${tree} COMMAND_ERROR_IS_FATAL ANY)
file(STRINGS ${tree}/build/install_manifest.txt installed ENCODING UTF-8)
if(NOT "${home}/.local/bin/${PROGRAM}" IN_LIST installed)
  message(FATAL_ERROR "The README's install command did not install ~/.local/bin/${PROGRAM}, but:\n${installed}")
endif()
foreach(file IN LISTS installed)
  string(FIND "${file}" "${home}/.local/" at)
  if(NOT EXISTS ${file} OR NOT at EQUAL 0)
    message(FATAL_ERROR "The README's install command lists ${file}, which is not in ~/.local")
  endif()
endforeach()

message(STATUS "The README's uninstall command: ${uninstall}")
execute_process(COMMAND sh -c "${uninstall}" WORKING_DIRECTORY ${tree} COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE left LIST_DIRECTORIES false ${home}/*)
if(left)
  list(JOIN left "\n  " left)
  message(FATAL_ERROR "The README's uninstall command left files behind:\n  ${left}")
endif()
file(REMOVE_RECURSE ${WORK})
