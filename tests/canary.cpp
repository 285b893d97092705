// Faults that a check of the build must stop, one for each check, chosen by a macro. A test
// builds or runs each, and passes only where the check stopped it, so that a check that
// has quietly gone (a flag left out, an option misspelled) fails.
#include <climits>
#include <cstdio>
#include <cstring>

#if defined(POLE_CANARY_WARNING_ALL)
// One fault for each warning flag that pole is built with, which that flag alone reports.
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
// with pole's flags, as it has taken _FORTIFY_SOURCE: FortifyLevel<3>, say, or <0> for none.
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
#elif defined(POLE_CANARY_FLOAT_MEAN)
// A float handed to printf, whose promotion to double must not compile in pole.
int print_mean(float mean)
{
    return std::printf("%f\n", mean);
}
#elif defined(POLE_CANARY_SANITIZERS)
// The finding that the argument names, after which a sanitized program must not go on.
int main(int argc, char** argv)
{
    const char* fault = argc > 1 ? argv[1] : "";
    volatile int largest = INT_MAX;
    volatile double zero = 0.0;
    volatile int past_the_end = 2;
    if (std::strcmp(fault, "signed_overflow") == 0) {
        std::printf("%d\n", largest + 1);
    } else if (std::strcmp(fault, "float_divide_by_zero") == 0) {
        std::printf("%f\n", zero / zero);
    } else if (std::strcmp(fault, "heap_overflow") == 0) {
        int* values = new int[2];
        values[past_the_end] = 1;
        delete[] values;
    } else {
        std::printf("no such fault: %s\n", fault);
        return 2;
    }
    std::puts("went on after the fault");
    return 0;
}
#endif
