// A console program that draws twenty pseudo-random whole numbers from 0 to 19, lists them, and
// prints the statistics of statistiky.hpp over them, in Czech in plain ASCII.

// A 32-bit glibc's time() fails past 2038-01-19 03:14:07 UTC, so that every run would draw the same
// array, unless time_t is asked for 64 bits, which glibc 2.34 and newer take only beside a 64-bit
// off_t. Other C libraries ignore both, Windows' C runtimes have a 64-bit time_t already, and a
// build that sets either keeps its own choice.
// NOLINTBEGIN(bugprone-reserved-identifier): the C library's own names
#if !defined(_WIN32) && !defined(_TIME_BITS) && (!defined(_FILE_OFFSET_BITS) || _FILE_OFFSET_BITS == 64)
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif
#define _TIME_BITS 64
#endif
// NOLINTEND(bugprone-reserved-identifier)

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "statistiky.hpp"

// The build gives the program's name, which starts its messages; this is for a build without
// CMake, as the README's command names the program.
#ifndef PROGRAM_NAME
#define PROGRAM_NAME "pole"
#endif

// Here rather than in a build's check, so that it holds for any compiler that builds main.cpp.
static_assert(sizeof(std::time_t) >= sizeof(std::int64_t),
              "every run from 2038-01-19 03:14:08 UTC on would draw the same array: "
              "a 32-bit glibc gives time_t 64 bits from 2.34 on");

int main()
{
    constexpr int velikost = 20; // elements in the array
    constexpr int mez = 20;      // values run from 0 to mez - 1

    std::puts("Vygenerovane pole:");

    std::srand(static_cast<unsigned>(std::time(nullptr)));

    int x[velikost];
    // NOLINTNEXTLINE(modernize-loop-convert): indexed like the listing loop, draw i into x[i]
    for (int i = 0; i < velikost; i++) {
        x[i] = std::rand() % mez;
    }

    for (int i = 0; i < velikost; i++) {
        std::printf("x[%2d]=%3d\n", i + 1, x[i]);
    }

    std::printf("\nMinimum z pole je %d\n", minimum(x, velikost));
    std::printf("\nMaximum z pole je %d\n", maximum(x, velikost));
    std::printf("\nPrumer z prvku pole je %f\n", prumer(x, velikost));
    std::printf("\nSoucin prvku pole je %d\n", soucin(x, velikost));

    // Closed the way coreutils' close_stdout does it. A full disk or a closed stdout must not
    // end as success: on a line-buffered stdout (a terminal) the failing printf has already
    // set the error flag and left nothing for a flush to fail on, and some errors (a network
    // file system, a quota) show only when the file is closed.
    const bool selhal_zapis = std::ferror(stdout) != 0;
    int chyba = errno; // left by the failed write, before fclose may change it
    if (std::fclose(stdout) != 0) {
        chyba = errno;
    } else if (!selhal_zapis) {
        return 0;
    }
    // NOLINTNEXTLINE(cert-err33-c): should stderr fail too, there is nowhere left to say so
    std::fprintf(stderr, PROGRAM_NAME ": chyba zapisu na standardni vystup: %s\n", std::strerror(chyba));
    return EXIT_FAILURE;
}
