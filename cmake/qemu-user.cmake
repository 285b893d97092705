# What the toolchain files of Linux on another processor share: Debian's cross compiler for
# the triple pole_triple (g++-<triple>), the libraries of that Debian architecture (after
# `dpkg --add-architecture`), and qemu-user's emulator pole_qemu, which runs the programs that
# the build made wherever CMake and CTest run them. Nothing is registered with the kernel: the
# emulator is named in each command, and finds the target's loader and libraries in the cross
# compiler's directory. The including file sets CMAKE_SYSTEM_PROCESSOR, pole_triple and
# pole_qemu.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_CXX_COMPILER ${pole_triple}-g++)
# The target's packages are those of its multiarch directories, such as lib/<triple>/cmake.
set(CMAKE_LIBRARY_ARCHITECTURE ${pole_triple})

find_program(POLE_QEMU ${pole_qemu} DOC "qemu-user's emulator, to run the target's programs (Debian package: qemu-user)")
if(POLE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${POLE_QEMU} -L /usr/${pole_triple})
  # A variable in qemu's own environment is qemu's too: an LD_PRELOAD there would be loaded
  # into qemu, whose loader refuses a library of another processor on stderr. -E NAME=value
  # gives it to the emulated program alone.
  set(POLE_EMULATOR_VARIABLE_OPTION -E)
endif()
