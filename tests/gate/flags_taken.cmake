# Fails unless pole_flags_taken (cmake/flags.cmake), over answers planted as a toolchain's
# checks would have cached them, gives the flags that were taken, in their order, and no
# other, and reports each one that was not, as every_flag reads it; and unless flags tried
# together and taken are each taken:
#   cmake -DSOURCE=<tree> -P <this>
cmake_policy(VERSION 3.21...3.25)
include(${SOURCE}/cmake/gates.cmake)
include(${SOURCE}/cmake/flags.cmake)
set(POLE_CXX_FLAG_fa 1)
set(POLE_CXX_FLAG_fb 0)
set(POLE_CXX_FLAG_fc 1)
set(POLE_LINKER_FLAGS_z_d__z_e 1)
pole_flags_taken(cxx compiled -fa -fb -fc)
pole_flags_taken(linker linked -z,d -z,e)
get_property(refused GLOBAL PROPERTY pole_flags_not_taken)
if(NOT "${compiled}|${linked}|${refused}" STREQUAL "-fa;-fc|-z,d;-z,e|-fb")
  message(FATAL_ERROR "With -fa and -fc taken and -fb not, and -z,d and -z,e taken together, pole_flags_taken "
    "should have taken \"-fa;-fc\" and \"-z,d;-z,e\", and reported \"-fb\", but took \"${compiled}\" and "
    "\"${linked}\", and reported \"${refused}\"")
endif()
