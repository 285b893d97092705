# Programs for 32-bit ARM with hardware floating point (armhf) from Debian's cross compiler
# (g++-arm-linux-gnueabihf), with the libraries of Debian's armhf architecture (libgtest-dev:armhf and the others, after
# `dpkg --add-architecture armhf`), run by qemu-user wherever CMake and CTest run a program
# that the build made. Nothing is registered with the kernel: the emulator is named in each
# command, and finds the target's loader and libraries in the cross compiler's directory.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# The target's packages are those of its multiarch directories, such as lib/arm-linux-gnueabihf/cmake.
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

find_program(POLE_QEMU qemu-arm DOC "qemu-user's emulator, to run the armhf programs (Debian package: qemu-user)")
if(POLE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${POLE_QEMU} -L /usr/arm-linux-gnueabihf)
  # A variable in qemu's own environment is qemu's too: an LD_PRELOAD there would be loaded
  # into qemu, whose loader refuses a library of another processor on stderr. -E NAME=value
  # gives it to the emulated program alone.
  set(POLE_EMULATOR_VARIABLE_OPTION -E)
endif()
