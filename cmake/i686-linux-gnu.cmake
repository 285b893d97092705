# 32-bit x86 programs from Debian's cross compiler (g++-i686-linux-gnu), with the libraries of
# Debian's i386 architecture (libgtest-dev:i386 and the others, after
# `dpkg --add-architecture i386`). An x86-64 Linux runs them as they are, so the build runs
# them as its own: the system is not named, and CMake does not cross-compile.
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
