# Windows programs from Debian's MinGW-w64 cross compiler (g++-mingw-w64-x86-64-posix and
# gcc-mingw-w64-x86-64-posix), run by Wine (wine64) wherever CMake and CTest run a program
# that the build made.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A build's Wine prefix is its own, made by the first program run in it, so that no build
# depends on a user's ~/.wine or on another build. Wine's own messages would mix with the
# output under test.
find_program(POLE_WINE NAMES wine64 wine PATHS /usr/lib/wine DOC "Wine, to run the Windows programs")
# The server itself, so that the tests' options are its only ones: Debian's wineserver
# script puts -p0 ahead of them, which the -p that starts the tests' session overrides.
find_program(POLE_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine
  DOC "Wine's server, which the tests keep running from their first to their last")
if(POLE_WINE)
  set(POLE_WINE_ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR env ${POLE_WINE_ENVIRONMENT} WINEDEBUG=-all ${POLE_WINE})
endif()
