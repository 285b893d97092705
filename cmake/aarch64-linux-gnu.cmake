# Programs for 64-bit ARM (arm64) from Debian's cross compiler (g++-aarch64-linux-gnu), with
# Debian's arm64 libraries (libgtest-dev:arm64 and the others), run by qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(pole_triple aarch64-linux-gnu)
set(pole_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/qemu-user.cmake)
