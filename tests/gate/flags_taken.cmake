# Fails unless pole_flags_taken (cmake/flags.cmake), over answers planted as a toolchain's
# checks would have cached them, gives the flags that were taken, in their order, and no
# other, and reports each one that was not, as every_flag reads it; unless flags tried
# together and taken are each taken; and unless flags refused together are each tried alone,
# so that one refused flag leaves out no other:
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
# A toolchain whose checks refuse -fh, and so any try of flags together with it.
function(pole_check_planted flags variable)
  set(taken 1)
  if("-fh" IN_LIST flags)
    set(taken 0)
  endif()
  set(${variable} ${taken} CACHE INTERNAL "")
endfunction()
pole_flags_taken(planted alone -fg -fh -fi)
get_property(refused GLOBAL PROPERTY pole_flags_not_taken)
if(NOT "${compiled}|${linked}|${alone}|${refused}" STREQUAL "-fa;-fc|-z,d;-z,e|-fg;-fi|-fb;-fh")
  message(FATAL_ERROR "With -fa and -fc taken and -fb not, -z,d and -z,e taken together, and -fg, -fh and -fi "
    "refused together but -fg and -fi taken alone, pole_flags_taken should have taken \"-fa;-fc\", \"-z,d;-z,e\" "
    "and \"-fg;-fi\", and reported \"-fb;-fh\", but took \"${compiled}\", \"${linked}\" and \"${alone}\", and "
    "reported \"${refused}\"")
endif()
