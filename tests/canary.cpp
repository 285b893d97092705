// Faults that a check of the build must stop, one for each check, chosen by a macro. A test
// builds each, and passes only where the check stopped it, so that a check that has quietly
// gone (a flag left out, an option misspelled) fails.
#include <cstdio>

#if defined(POLE_CANARY_WARNING_ALL)
// One fault for each warning flag that the program is built with, which that flag alone reports.
int unused_variable()
{
    int value = 1;
    return 0;
}
#elif defined(POLE_CANARY_WARNING_EXTRA)
int unused_parameter(int value)
{
    return 0;
}
#elif defined(POLE_CANARY_WARNING_PEDANTIC)
int zero_length[0];
#elif defined(POLE_CANARY_WARNING_SHADOW)
int shadowed(int value)
{
    int result = value;
    {
        int value = 2;
        result += value;
    }
    return result;
}
#elif defined(POLE_CANARY_WARNING_CONVERSION)
int narrowed(long long value)
{
    return value;
}
#elif defined(POLE_CANARY_WARNING_SIGN_CONVERSION)
unsigned converted(int value)
{
    return value;
}
#elif defined(POLE_CANARY_WARNING_FORMAT)
int printed(const char* format)
{
    return std::printf(format, 1);
}
#elif defined(POLE_CANARY_FORTIFY_LEVEL)
// Stops the build with an error that names the level at which glibc fortifies code compiled
// with the program's flags, as it has taken _FORTIFY_SOURCE: FortifyLevel<3>, say, or <0> for
// none.
template <int level>
struct FortifyLevel;
FortifyLevel<__USE_FORTIFY_LEVEL> fortify_level;
#elif defined(POLE_CANARY_TIDY)
// Warning-free for the compiler; clang-tidy's readability-else-after-return reports it.
int sign(int value)
{
    if (value < 0) {
        return -1;
    } else {
        return 1;
    }
}
#elif defined(POLE_CANARY_TIDY_BUGPRONE)
// One for each other family of checks that .clang-tidy enables, each warning-free for the
// compiler and reported by a check of that family.
int either_way(int value)
{
    return value < 0 ? 1 : 1;
}
#elif defined(POLE_CANARY_TIDY_CERT)
void said()
{
    std::fprintf(stderr, "unchecked\n");
}
#elif defined(POLE_CANARY_TIDY_CLANG_ANALYZER)
int overwritten(int value)
{
    int result = 0;
    result = value;
    result = 2;
    return result;
}
#elif defined(POLE_CANARY_TIDY_MISC)
int nothing(int value)
{
    return value - value;
}
#elif defined(POLE_CANARY_TIDY_MODERNIZE)
int* none()
{
    return 0;
}
#elif defined(POLE_CANARY_TIDY_PERFORMANCE)
#include <cstddef>
#include <string>
std::size_t length(std::string text)
{
    return text.size();
}
#elif defined(POLE_CANARY_TIDY_PORTABILITY)
#include <immintrin.h>
__m128 added(__m128 a, __m128 b)
{
    return _mm_add_ps(a, b);
}
#elif defined(POLE_CANARY_FLOAT_MEAN)
// A float handed to printf, whose promotion to double must not compile in the program.
int print_mean(float mean)
{
    return std::printf("%f\n", mean);
}
#endif
