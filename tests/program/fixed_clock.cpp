// Preloaded into the program where time_t has 64 bits on a 32-bit C library, where libfaketime
// cannot stop its clock (the top CMakeLists.txt says why), this stops it at the second that
// FAKETIME names, read as libfaketime reads it with FAKETIME_FMT=%s, so that the runner starts
// either the same way. The program reads the clock by time() alone.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::int64_t fixed_second()
{
    const char* text = std::getenv("FAKETIME");
    char* end = nullptr;
    errno = 0;
    const long long second = text != nullptr ? std::strtoll(text, &end, 10) : 0;
    if (text == nullptr || end == text || *end != '\0' || errno != 0) {
        // A clock that the runner failed to set must not pass for the real one.
        (void)std::fprintf(stderr, "fixed_clock: FAKETIME is not a second: %s\n",
                           text != nullptr ? text : "(unset)");
        std::abort();
    }
    return static_cast<std::int64_t>(second);
}

} // namespace

// glibc's own name for the 64-bit time() of a 32-bit system, which <time.h> gives a program
// built with _TIME_BITS=64.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" std::int64_t __time64(std::int64_t* timer)
{
    const std::int64_t second = fixed_second();
    if (timer != nullptr) {
        *timer = second;
    }
    return second;
}
