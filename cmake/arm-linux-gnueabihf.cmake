# Programs for 32-bit ARM with hardware floating point (armhf) from Debian's cross compiler
# (g++-arm-linux-gnueabihf), with Debian's armhf libraries (libgtest-dev:armhf and the
# others), run by qemu-user.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(pole_triple arm-linux-gnueabihf)
set(pole_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/qemu-user.cmake)
