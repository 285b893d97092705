# Programs for 64-bit ARM (arm64) from Debian's cross compiler (g++-aarch64-linux-gnu), with
# the libraries of Debian's arm64 architecture (libgtest-dev:arm64 and the others, after
# `dpkg --add-architecture arm64`), run by qemu-user wherever CMake and CTest run a program
# that the build made. Nothing is registered with the kernel: the emulator is named in each
# command, and finds the target's loader and libraries in the cross compiler's directory.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The target's packages are those of its multiarch directories, such as lib/aarch64-linux-gnu/cmake.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

find_program(POLE_QEMU qemu-aarch64 DOC "qemu-user's emulator, to run the arm64 programs (Debian package: qemu-user)")
if(POLE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${POLE_QEMU} -L /usr/aarch64-linux-gnu)
  # A variable in qemu's own environment is qemu's too: an LD_PRELOAD there would be loaded
  # into qemu, whose loader refuses a library of another processor on stderr. -E NAME=value
  # gives it to the emulated program alone.
  set(POLE_EMULATOR_VARIABLE_OPTION -E)
endif()
