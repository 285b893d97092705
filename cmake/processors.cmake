# The processors that the builds make programs for, said once for the build's gates, the
# gates' tests and CI. For each: what its compiler defines, how its `<compiler> -dumpmachine`
# reads, and, where a toolchain file here builds for it on an x86-64 Debian, that file's name
# (cmake/<name>.cmake, whose compiler is <name>-g++, from Debian's g++-<name>) with the
# Debian architecture and the packages that its preset builds and tests with.
#   cmake -DLIST=architectures|packages -P cmake/processors.cmake
# prints those of every toolchain file, one a line, for CI.
set(pole_processors x86_64 i386 arm64 armhf)

set(pole_condition_x86_64 "defined(__x86_64__) || defined(_M_X64)")
set(pole_machine_x86_64 "^(x86_64|amd64)-")

set(pole_condition_i386 "defined(__i386__) || defined(_M_IX86)")
set(pole_machine_i386 "^i[3-6]86-")
set(pole_toolchain_i386 i686-linux-gnu)
set(pole_architecture_i386 i386)
# libc6-dbg for valgrind, which needs the loader's symbols.
set(pole_packages_i386 libgtest-dev:i386 libc6-dbg:i386)

set(pole_condition_arm64 "defined(__aarch64__)")
set(pole_machine_arm64 "^aarch64-")
set(pole_toolchain_arm64 aarch64-linux-gnu)
set(pole_architecture_arm64 arm64)
set(pole_packages_arm64 libgtest-dev:arm64 libfaketime:arm64 qemu-user)

set(pole_condition_armhf "defined(__arm__) && defined(__ARM_PCS_VFP)")
set(pole_machine_armhf "^arm.*-gnueabihf$")
set(pole_toolchain_armhf arm-linux-gnueabihf)
set(pole_architecture_armhf armhf)
set(pole_packages_armhf libgtest-dev:armhf qemu-user)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  set(listed "")
  foreach(processor IN LISTS pole_processors)
    if(DEFINED pole_toolchain_${processor})
      if(LIST STREQUAL "architectures")
        list(APPEND listed ${pole_architecture_${processor}})
      elseif(LIST STREQUAL "packages")
        list(APPEND listed g++-${pole_toolchain_${processor}} ${pole_packages_${processor}})
      else()
        message(FATAL_ERROR "LIST is architectures or packages, not \"${LIST}\"")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES listed)
  list(JOIN listed "\n" listed)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${listed}")
endif()
