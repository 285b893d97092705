# Asks the installed version file of a package what find_package would ask it, for a table
# of requests, and fails unless each is accepted or refused as the table says:
# cmake -DVERSION_FILE=<...ConfigVersion.cmake> -DVERSION=<the project's version> -P <this>
cmake_policy(VERSION 3.21...3.25)
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" major_minor "${VERSION}")
set(major ${CMAKE_MATCH_1})
set(minor ${CMAKE_MATCH_2})
math(EXPR older "${major} - 1")
math(EXPR newer "${major} + 1")
math(EXPR next_minor "${minor} + 1")

set(failures "")
# find_package sets these from the request, then loads the file in a scope of its own.
function(request version pointer_size expected)
  set(PACKAGE_FIND_VERSION ${version})
  string(REPLACE "." ";" parts "${version}")
  list(LENGTH parts PACKAGE_FIND_VERSION_COUNT)
  list(APPEND parts 0 0 0 0)
  list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
  list(GET parts 1 PACKAGE_FIND_VERSION_MINOR)
  list(GET parts 2 PACKAGE_FIND_VERSION_PATCH)
  list(GET parts 3 PACKAGE_FIND_VERSION_TWEAK)
  set(CMAKE_SIZEOF_VOID_P ${pointer_size})
  include(${VERSION_FILE})
  if(PACKAGE_VERSION_COMPATIBLE AND NOT PACKAGE_VERSION_UNSUITABLE)
    set(answer accepted)
  else()
    set(answer refused)
  endif()
  message(STATUS "${version} with ${pointer_size}-byte pointers: ${answer} by ${PACKAGE_VERSION}")
  if(NOT answer STREQUAL expected)
    set(failures "${failures}\n  ${version} with ${pointer_size}-byte pointers was ${answer}" PARENT_SCOPE)
  endif()
endfunction()

#       request                 pointers  expected
request(${major}.${minor}       8         accepted)
request(${VERSION}              8         accepted)
request(${major}                8         accepted)
# The package is only a header, the same for every architecture.
request(${major}.${minor}       4         accepted)
request(${older}.9              8         refused)
request(${newer}.0              8         refused)
request(${major}.${next_minor}  8         refused)

if(failures)
  message(FATAL_ERROR "${VERSION_FILE} answered otherwise than expected:${failures}")
endif()
