#include "compiled.hpp"

#include "statistiky.hpp"

// Built as pole is, by pole_object_library. pole's flags fortify the C library's calls only in
// the build types that optimize, since glibc fortifies only optimized code: where they do, this
// must be optimized too.
#ifndef POLE_OBJECT_LIBRARY
#error "the statistics under test are compiled as pole is only by pole_object_library"
#endif
#if defined(_FORTIFY_SOURCE) && !defined(__OPTIMIZE__)
#error "the statistics under test are compiled without the optimization of the build type, which pole has"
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
