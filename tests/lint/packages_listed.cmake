# Fails unless tests/install-packages.sh installs exactly the packages given, those that
# configuring names for the tests' tools:
#   cmake -DSCRIPT=<tests/install-packages.sh> -DPACKAGES=<packages, a list> -P <this>
cmake_policy(VERSION 3.21...3.25)
file(READ ${SCRIPT} script)
string(REGEX MATCH "\nneeded=\"([^\"]*)\"\n" needed "${script}")
separate_arguments(needed UNIX_COMMAND "${CMAKE_MATCH_1}")
if(NOT needed)
  message(FATAL_ERROR "${SCRIPT} has no line needed=\"<packages>\"")
endif()
set(named ${PACKAGES})
foreach(list IN ITEMS needed named)
  list(REMOVE_DUPLICATES ${list})
  list(SORT ${list})
endforeach()
set(missing ${named})
list(REMOVE_ITEM missing ${needed})
set(extra ${needed})
list(REMOVE_ITEM extra ${named})
if(missing OR extra)
  message(FATAL_ERROR "${SCRIPT} should install the packages of the tests' tools, \"${named}\", but its needed "
    "lacks \"${missing}\" and has \"${extra}\" besides")
endif()
