# Fails unless the program, built by a toolchain whose own hardening defaults are turned off,
# is still hardened by the build's flags, and unless, built so without them, it fails
# hardening.cmake, which must then name each property that it lacks:
#   cmake -DSOURCE=<tree> -DPROGRAM=<the program's name> -DWORK=<a new directory>
#         -DGENERATOR=<generator> -DMULTI_CONFIG=ON|OFF
#         -DTOOLCHAIN=<-D options of the toolchain, its defaults turned off>
#         -DREADELF=<readelf> -DOBJDUMP=<objdump> -DFORTIFIED=ON|OFF -DOBJECT_NOTE=<text> -P <this>
# Debian's gcc and binutils default to PIE, RELRO and a stack that is not executable, so a
# flag of the build's that went missing would otherwise leave the same program. Nothing that
# it builds is run, so this works for a cross compiler too.
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../scripts.cmake)
file(REMOVE_RECURSE ${WORK})
# CMake's file API records the link's flags, which compile_commands.json does not have.
file(WRITE ${WORK}/.cmake/api/v1/query/codemodel-v2 "")

# The optimized program alone, as users get it; the second configure is the first one's build
# directory, whose cached checks make it quick.
set(release -DCMAKE_BUILD_TYPE=Release)
if(MULTI_CONFIG)
  set(release -DCMAKE_CONFIGURATION_TYPES=Release)
endif()
function(build hardening)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} ${TOOLCHAIN}
    ${release} -DBUILD_TESTING=OFF -DPOLE_BENCHMARK=OFF
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DPOLE_HARDENING=${hardening} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --config Release --target ${PROGRAM} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The last of each family of flags, as the compiler and the linker take the last: main.cpp's
# compile command, whose object comes with it, and the program's link, each linker argument on
# its own.
function(read_flags)
  file(READ ${WORK}/compile_commands.json commands)
  string(JSON count LENGTH "${commands}")
  string(JSON file GET "${commands}" 0 file)
  string(JSON command GET "${commands}" 0 command)
  string(JSON directory GET "${commands}" 0 directory)
  separate_arguments(compile UNIX_COMMAND "${command}")
  list(FIND compile -o at)
  if(NOT count EQUAL 1 OR NOT file MATCHES "/main[.]cpp$" OR at EQUAL -1)
    message(FATAL_ERROR "${WORK}/compile_commands.json should have main.cpp's command alone, with its object:\n"
      "${commands}")
  endif()
  math(EXPR at "${at} + 1")
  list(GET compile ${at} object)
  set(object ${directory}/${object} PARENT_SCOPE)

  # The codemodel names each target's own file.
  set(reply ${WORK}/.cmake/api/v1/reply)
  file(GLOB codemodel ${reply}/codemodel-v2-*.json)
  file(READ ${codemodel} codemodel)
  string(JSON count LENGTH "${codemodel}" configurations 0 targets)
  set(target "")
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON name GET "${codemodel}" configurations 0 targets ${index} name)
    if(name STREQUAL PROGRAM)
      string(JSON target GET "${codemodel}" configurations 0 targets ${index} jsonFile)
      file(READ ${reply}/${target} target)
    endif()
  endforeach()
  if(NOT target)
    message(FATAL_ERROR "CMake's file API did not describe the target ${PROGRAM} in ${reply}")
  endif()
  string(JSON count LENGTH "${target}" link commandFragments)
  set(line "")
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON fragment GET "${target}" link commandFragments ${index} fragment)
    string(APPEND line " ${fragment}")
  endforeach()
  separate_arguments(driver UNIX_COMMAND "${line}")
  set(link "")
  set(next_for_linker FALSE)
  foreach(argument IN LISTS driver)
    if(next_for_linker)
      list(APPEND link "${argument}")
      set(next_for_linker FALSE)
    elseif(argument STREQUAL "-Xlinker")
      set(next_for_linker TRUE)
    elseif(argument MATCHES "^-Wl,(.*)")
      string(REPLACE "," ";" arguments "${CMAKE_MATCH_1}")
      list(APPEND link ${arguments})
    endif()
  endforeach()
  list(JOIN link " " link)

  # What the program and its objects cannot show: -fstack-clash-protection probes only stack
  # frames larger than a page, and it has none; GNU ld marks only shared objects for
  # -z nodlopen. Clang's printf is never fortified in C++, so there the compile command
  # alone shows _FORTIFY_SOURCE.
  set(stack_clash "")
  set(fortify "")
  foreach(flag IN LISTS compile)
    if(flag MATCHES "^-f(no-)?stack-clash-protection$")
      set(stack_clash "${flag}")
    elseif(flag MATCHES "^-[DU]_FORTIFY_SOURCE(=.*)?$")
      set(fortify "${flag}")
    endif()
  endforeach()
  set(dlopen "")
  if(" ${link} " MATCHES " -z nodlopen ")
    set(dlopen "-z nodlopen")
  endif()
  set(flags "stack clash: ${stack_clash}" "fortify: ${fortify}" "dlopen: ${dlopen}" PARENT_SCOPE)
  set(commands "main.cpp compiled as: ${command}\n${PROGRAM} linked with the linker's arguments: ${link}" PARENT_SCOPE)
endfunction()

function(expect_flags wanted)
  if(NOT flags MATCHES "${wanted}")
    list(JOIN flags ", " flags)
    message(FATAL_ERROR "The last flags of their kinds should match \"${wanted}\", but are: ${flags}\n${commands}")
  endif()
endfunction()

set(hardening ${CMAKE_COMMAND} -DFORMAT=ELF -DREADELF=${READELF} -DOBJDUMP=${OBJDUMP} -DFILE=${WORK}/bin/${PROGRAM}
  -DFORTIFIED=${FORTIFIED})
set(check_hardening -DOBJECT_NOTE=${OBJECT_NOTE} -P ${CMAKE_CURRENT_LIST_DIR}/hardening.cmake)

build(ON)
read_flags()
execute_process(COMMAND ${hardening} -DOBJECT=${object} ${check_hardening} COMMAND_ERROR_IS_FATAL ANY)
expect_flags("^stack clash: -fstack-clash-protection;fortify: -D_FORTIFY_SOURCE=[1-9];dlopen: -z nodlopen$")
# The processor's control-flow note, which is on main.cpp's object where the compiler took
# the flag, must be named where it is missing, however the build has asked for it.
execute_process(COMMAND ${READELF} -W --notes ${object} OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "[^ ]+ feature: [^\n]*[^\n ]" note "${notes}")

build(OFF)
read_flags()
expect_flags("^stack clash: -fno-stack-clash-protection;fortify: -U_FORTIFY_SOURCE;dlopen: $")
execute_process(COMMAND ${hardening} -DOBJECT=${object} ${check_hardening} RESULT_VARIABLE failed
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT failed)
  message(FATAL_ERROR "${PROGRAM} built without the build's hardening flags passes hardening.cmake:\n${output}")
endif()
set(properties "(PIE in FLAGS_1)" "(GNU_RELRO)" "(BIND_NOW in FLAGS)" "(GNU_STACK RW)" "(a call of __stack_chk_fail)")
if(FORTIFIED)
  list(APPEND properties "(__printf_chk)")
endif()
if(note)
  list(APPEND properties "\"${note}\"")
endif()
set(unnamed "")
pole_collapsed(said "${output}")
foreach(property IN LISTS properties)
  string(FIND "${said}" "${property}" at)
  if(at EQUAL -1)
    list(APPEND unnamed "${property}")
  endif()
endforeach()
pole_fail_if_any("${unnamed}" ", " "${PROGRAM} built without the build's hardening flags lacks "
  " too, but hardening.cmake does not say so:\n${output}")
message(STATUS "${PROGRAM} is hardened by the build's own flags, and hardening.cmake names what it lacks without them")
