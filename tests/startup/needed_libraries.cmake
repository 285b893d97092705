# Fails unless every shared library that FILE asks the loader for matches ALLOWED (a
# regular expression), saying WHY only those are allowed where one does not:
#   cmake -DOBJDUMP=<objdump> -DFILE=<program> -DALLOWED=<regex> -DWHY=<text> -P <this>
execute_process(COMMAND ${OBJDUMP} -p ${FILE} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

# An ELF program names them in NEEDED entries, a Windows one in its import table.
string(REGEX MATCHALL "(NEEDED +|DLL Name: )[^\n]+" entries "${headers}")
if(NOT entries)
  message(FATAL_ERROR "${OBJDUMP} -p shows no shared library that ${FILE} needs, so nothing was checked")
endif()
set(unexpected "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^(NEEDED +|DLL Name: )" "" library "${entry}")
  string(STRIP "${library}" library)
  message(STATUS "${library}")
  if(NOT library MATCHES "${ALLOWED}")
    list(APPEND unexpected ${library})
  endif()
endforeach()
if(unexpected)
  message(FATAL_ERROR "${FILE} also needs: ${unexpected}\n${WHY}")
endif()
