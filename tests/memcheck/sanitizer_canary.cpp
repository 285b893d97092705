// The finding that the argument names, after which a sanitized program must not go on: a
// test runs each, and passes only where the sanitizer stopped it, so that a sanitizer that
// has quietly gone (a flag left out, an option misspelled) fails.
#include <climits>
#include <cstdio>
#include <cstring>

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
