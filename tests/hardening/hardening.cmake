# Fails unless the program FILE has every property of a hardened build, and names each one
# it lacks: cmake -DFORMAT=ELF|PE -DOBJDUMP=<objdump> [-DREADELF=<readelf>] -DFILE=<program>
# [-DFORTIFIED=ON] [-DOBJECT=<main.cpp's object> -DOBJECT_NOTE=<text>] -P <this>. FORTIFIED
# asks for printf's checking variant, which only some compilers can give. OBJECT_NOTE is what
# readelf -n must show of the object: a property that the program would show only where every
# object linked into it has it, which the C library's start files may not.
# Each tool's output, where it ran as it should.
macro(run variable)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE ${variable} COMMAND_ERROR_IS_FATAL ANY)
endmacro()

set(missing "")
macro(expect text regex property)
  if(NOT "${text}" MATCHES "${regex}")
    list(APPEND missing "${property}")
  endif()
endmacro()

if(FORMAT STREQUAL "ELF")
  run(headers ${READELF} -W --file-header --program-headers --dynamic --dyn-syms ${FILE})
  expect("${headers}" "\\(FLAGS_1\\)[^\n]* PIE" "a position-independent executable (PIE in FLAGS_1)")
  expect("${headers}" "\n *GNU_RELRO " "a read-only segment after relocation (GNU_RELRO)")
  expect("${headers}" "\\(FLAGS\\)[^\n]* BIND_NOW" "every symbol bound at startup (BIND_NOW in FLAGS)")
  # Its flags are the last columns but the alignment; E would make the stack executable.
  expect("${headers}" "\n *GNU_STACK +[^\n]* RW +0x[0-9a-f]+\n" "a stack that is not executable (GNU_STACK RW)")
  if(FORTIFIED)
    expect("${headers}" " __printf_chk" "printf checked by the C library (__printf_chk)")
  endif()
  if(OBJECT_NOTE)
    run(notes ${READELF} -W --notes ${OBJECT})
    string(FIND "${notes}" "${OBJECT_NOTE}" at)
    if(at EQUAL -1)
      list(APPEND missing "\"${OBJECT_NOTE}\" in the notes of ${OBJECT}")
    endif()
  endif()
elseif(FORMAT STREQUAL "PE")
  run(headers ${OBJDUMP} -p ${FILE})
  expect("${headers}" "\n[\t ]+DYNAMIC_BASE\n" "a relocatable image (DYNAMIC_BASE)")
  expect("${headers}" "\n[\t ]+HIGH_ENTROPY_VA\n" "64-bit address space layout randomization (HIGH_ENTROPY_VA)")
  expect("${headers}" "\n[\t ]+NX_COMPAT\n" "data execution prevention (NX_COMPAT)")
else()
  message(FATAL_ERROR "FORMAT must be ELF or PE, not '${FORMAT}'")
endif()
# main's array is what the stack protector guards, so the call must be in main itself.
# Position-independent code for 32-bit x86 makes it through a local stub.
run(main ${OBJDUMP} --disassemble=main ${FILE})
expect("${main}" "<__stack_chk_fail(_local)?[@>]" "the stack protector in main (a call of __stack_chk_fail)")

if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "${FILE} lacks:\n  ${missing}")
endif()
