#include "compiled.hpp"

#include "statistiky.hpp"

// Built as the program is, by pole_object_library. Its flags fortify the C library's calls only in
// the build types that optimize, since glibc fortifies only optimized code: where they do, this
// must be optimized too.
#ifndef POLE_OBJECT_LIBRARY
#error "the statistics under test are compiled as the program is only by pole_object_library"
#endif
#if defined(_FORTIFY_SOURCE) && !defined(__OPTIMIZE__)
#error "the statistics under test are compiled without the build type's optimization, which the program has"
#endif

namespace compiled {

#define POLE_DEFINED(type, name)                                                                             \
    type name(const int* pole, int pocet)                                                                    \
    {                                                                                                        \
        return ::name(pole, pocet);                                                                          \
    }
POLE_STATISTICS(POLE_DEFINED)
#undef POLE_DEFINED

} // namespace compiled
