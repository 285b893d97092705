#include "compiled.hpp"

#include "statistiky.hpp"

// Compiled as pole is (pole_object_library): where pole's flags fortify the C library's calls,
// in the build types that optimize, glibc needs the optimization too, which this must have.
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
