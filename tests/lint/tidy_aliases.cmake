# Fails unless each check that the clang-tidy configuration names as an alias it leaves out
# is a check of this clang-tidy that the configuration leaves out, while the check that it
# names as the alias's own is on, and unless the two take the same options with the same
# values: what the alias would find, the check that is on then finds.
#   cmake -DTIDY=<clang-tidy> -DCONFIG=<its configuration> -DWORK=<an empty directory> -P <this>
cmake_policy(VERSION 3.21...3.25)

# clang-tidy --list-checks or --dump-config, away from any compilation database.
function(pole_tidy variable)
  execute_process(COMMAND ${TIDY} --config-file=${CONFIG} ${ARGN} -- WORKING_DIRECTORY ${WORK}
    OUTPUT_VARIABLE output COMMAND_ERROR_IS_FATAL ANY)
  set(${variable} "${output}" PARENT_SCOPE)
endfunction()

# The checks that a --list-checks output lists.
function(pole_listed variable output)
  string(REGEX MATCHALL "\n +[a-z][^\n]*" listed "${output}")
  list(TRANSFORM listed STRIP)
  set(${variable} ${listed} PARENT_SCOPE)
endfunction()

file(STRINGS ${CONFIG} rows REGEX "^#   .+: alias(es)? of [^ ]+$")
if(NOT rows)
  message(FATAL_ERROR "${CONFIG} names no alias that it leaves out")
endif()
pole_tidy(output --list-checks)
pole_listed(enabled "${output}")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^#   (.+): alias(es)? of ([^ ]+)$" "\\1;\\3" row "${row}")
  list(POP_BACK row own)
  string(REPLACE ", " ";" aliases "${row}")
  if(NOT own IN_LIST enabled)
    message(FATAL_ERROR "${CONFIG} leaves out aliases of ${own}, which is not on")
  endif()
  foreach(alias IN LISTS aliases)
    pole_tidy(output --checks=-*,${alias},${own} --list-checks)
    pole_listed(known "${output}")
    if(NOT alias IN_LIST known)
      message(FATAL_ERROR "${CONFIG} leaves out ${alias}, which ${TIDY} does not have")
    endif()
    if(alias IN_LIST enabled)
      message(FATAL_ERROR "${CONFIG} names ${alias} as left out, but it is on")
    endif()
    pole_tidy(output --checks=-*,${alias},${own} --dump-config)
    # An option's value may be a list.
    string(REPLACE ";" "," output "${output}")
    foreach(check IN ITEMS ${alias} ${own})
      string(REGEX MATCHALL "key: +${check}[.][^\n]+\n +value: +[^\n]*" options "${output}")
      list(TRANSFORM options REPLACE "^key: +${check}[.]([^\n]+)\n +value: +" "\\1=")
      list(SORT options)
      set(options_${check} "${options}")
    endforeach()
    if(NOT options_${alias} STREQUAL options_${own})
      message(FATAL_ERROR "${alias} takes other options than ${own}:\n  ${alias}: ${options_${alias}}\n"
        "  ${own}: ${options_${own}}")
    endif()
  endforeach()
endforeach()
