# What a build promises to check, its gates, held to what the build is. A preset names its
# gates in POLE_GATES; configuring states once, in pole_build_is, what the build is, and
# pole_check_gates, last, compares the two in both directions: a gate that the build does not
# fit, and a fact of the build that its gates leave out. An optimized build, which is what
# users get, must also name hardening. Configuring stops there, at one error that names each
# mismatch on a line of its own. A plain build names no gates, and nothing is compared; a build
# without its tests (BUILD_TESTING off) must name none.
#
# Each other part of the build only reports: pole_flag_not_taken and pole_missing say what
# they left out, and the comparison takes it from there. It reads only variables, so that
# tests can plant what a build is.
cmake_policy(VERSION 3.21...3.25)
include(${CMAKE_CURRENT_LIST_DIR}/processors.cmake)
set(pole_known_gates warnings_as_errors every_flag every_tool clang_tidy sanitizers hardening optimized gcc clang
  windows 32_bit ${pole_processors})
# The build types that users pick for the program they run, and the same for $<CONFIG:...>.
set(pole_optimized_build_types Release RelWithDebInfo MinSizeRel)
list(JOIN pole_optimized_build_types "," pole_optimized_configs)

# pole_gate(<gate>) sets gate_<gate> to whether this build names the gate, for the parts of
# the build that check it by its effect. A name that is no gate is this tree's own mistake.
function(pole_gate name)
  if(NOT name IN_LIST pole_known_gates)
    message(FATAL_ERROR "${name} is no gate of this build, which knows: ${pole_known_gates}")
  endif()
  if(name IN_LIST POLE_GATES)
    set(gate_${name} TRUE PARENT_SCOPE)
  else()
    set(gate_${name} FALSE PARENT_SCOPE)
  endif()
endfunction()

# A flag that the toolchain does not take is left out, since an older toolchain may lack it;
# every_flag promises that none is.
function(pole_flag_not_taken flag)
  message(STATUS "${flag} is not taken by this toolchain, so it is left out")
  set_property(GLOBAL APPEND PROPERTY pole_flags_not_taken ${flag})
endfunction()

# Something that a test needs and this machine lacks: configuring says which package has it;
# every_tool promises that nothing is missing.
function(pole_missing what then package)
  message(STATUS "${what} not found, so ${then} (Debian package: ${package})")
  set_property(GLOBAL APPEND PROPERTY pole_missing_tools "${what} (Debian package: ${package})")
endfunction()

# What the build is, as the gates that it fits, into <variable>; for each gate that it does
# not fit, why not, into pole_not_<gate>. It reads CMAKE_CXX_COMPILER_ID, POLE_MAKES_<processor>
# (whether the compiler meets that processor's condition), WIN32, CMAKE_SYSTEM_NAME,
# CMAKE_SIZEOF_VOID_P, multi_config, CMAKE_BUILD_TYPE, CMAKE_COMPILE_WARNING_AS_ERROR,
# CMAKE_CXX_CLANG_TIDY, POLE_SANITIZED, POLE_HARDENING, pole_hardening_tested (whether a test
# checks the program's hardening), pole_flags_not_taken and pole_missing_tools.
# Within pole_build_is: pole_fits_gate_if(<gate> <variable> <why not>...) counts the gate among
# what the build is where the variable is true, and keeps why not where it is false;
# pole_set_whether(<variable> <condition>...) sets the variable to whether the condition holds.
macro(pole_fits_gate_if gate condition)
  if(${condition})
    list(APPEND is ${gate})
  else()
    set(pole_not_${gate} "${ARGN}" PARENT_SCOPE)
  endif()
endmacro()
macro(pole_set_whether variable)
  if(${ARGN})
    set(${variable} TRUE)
  else()
    set(${variable} FALSE)
  endif()
endmacro()
function(pole_build_is variable)
  set(is "")
  pole_set_whether(every_flag NOT pole_flags_not_taken)
  pole_set_whether(every_tool NOT pole_missing_tools)
  pole_set_whether(hardened POLE_HARDENING AND NOT POLE_SANITIZED AND pole_hardening_tested)
  pole_set_whether(optimized multi_config OR CMAKE_BUILD_TYPE IN_LIST pole_optimized_build_types)
  pole_set_whether(gcc CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  pole_set_whether(clang CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  pole_set_whether(32_bit CMAKE_SIZEOF_VOID_P EQUAL 4)
  list(JOIN pole_flags_not_taken ", " flags)
  list(JOIN pole_optimized_build_types ", " optimized_types)
  list(JOIN pole_missing_tools ", " tools)
  if(NOT POLE_HARDENING)
    set(unhardened "POLE_HARDENING is ${POLE_HARDENING}")
  elseif(POLE_SANITIZED)
    set(unhardened "the program is built with sanitizers")
  else()
    set(unhardened "it defines no test of the program's hardening")
  endif()
  pole_fits_gate_if(warnings_as_errors CMAKE_COMPILE_WARNING_AS_ERROR "CMAKE_COMPILE_WARNING_AS_ERROR is not on")
  pole_fits_gate_if(every_flag every_flag "not taken: ${flags}")
  pole_fits_gate_if(every_tool every_tool "not found: ${tools}")
  pole_fits_gate_if(clang_tidy CMAKE_CXX_CLANG_TIDY "CMAKE_CXX_CLANG_TIDY is empty")
  pole_fits_gate_if(sanitizers POLE_SANITIZED "CMAKE_CXX_FLAGS asks for no sanitizer")
  pole_fits_gate_if(hardening hardened "${unhardened}")
  pole_fits_gate_if(optimized optimized "its build type is \"${CMAKE_BUILD_TYPE}\", not one of ${optimized_types}")
  pole_fits_gate_if(gcc gcc "it is compiled by ${CMAKE_CXX_COMPILER_ID}")
  pole_fits_gate_if(clang clang "it is compiled by ${CMAKE_CXX_COMPILER_ID}")
  pole_fits_gate_if(windows WIN32 "it makes programs for ${CMAKE_SYSTEM_NAME}")
  pole_fits_gate_if(32_bit 32_bit "its pointers have ${CMAKE_SIZEOF_VOID_P} bytes")
  foreach(processor IN LISTS pole_processors)
    pole_fits_gate_if(${processor} POLE_MAKES_${processor} "its compiler does not meet ${pole_condition_${processor}}")
  endforeach()
  set(${variable} ${is} PARENT_SCOPE)
endfunction()

# The comparison: into <variable>, a line for each mismatch of the build's gates, none where
# they fit or where the build names none.
function(pole_gates_unfit variable)
  set(gates ${POLE_GATES})
  list(REMOVE_ITEM gates "")
  set(wrong "")
  # Without its tests a build checks nothing that its gates promise: a packager who wants the
  # program alone names none.
  if(gates AND NOT BUILD_TESTING)
    string(CONCAT wrong "BUILD_TESTING is ${BUILD_TESTING}, so no test checks them: to build the program without its tests, "
      "configure it with -DPOLE_GATES= too, which names no gates, or without a preset")
  elseif(gates)
    pole_build_is(is)
    list(JOIN pole_known_gates ", " known)
    foreach(gate IN LISTS gates)
      if(NOT gate IN_LIST pole_known_gates)
        list(APPEND wrong "${gate}: no gate of this build, which knows: ${known}")
      elseif(NOT gate IN_LIST is)
        list(APPEND wrong "${gate}: ${pole_not_${gate}}")
      endif()
    endforeach()
    foreach(gate IN LISTS is)
      if(NOT gate IN_LIST gates)
        list(APPEND wrong "${gate} is not named, but the build is so")
      endif()
    endforeach()
    if(optimized IN_LIST is AND NOT hardening IN_LIST is AND NOT hardening IN_LIST gates)
      list(APPEND wrong "hardening is not named, but an optimized build must check it")
    endif()
  endif()
  set(${variable} "${wrong}" PARENT_SCOPE)
endfunction()

# Configuring stops where the gates do not fit; toolchain describes the build for the message.
# Each line is indented, which CMake prints as it stands, never wrapped.
function(pole_check_gates toolchain)
  pole_gates_unfit(wrong)
  if(wrong)
    list(JOIN wrong "\n  " wrong)
    message(FATAL_ERROR "This build's gates (${POLE_GATES}) do not fit what it is, ${toolchain}, build type "
      "\"${CMAKE_BUILD_TYPE}\":\n  ${wrong}")
  endif()
endfunction()
