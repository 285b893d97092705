// What a program under test tells a launcher that asks, by naming a file in
// POLE_TEST_RESULT_FILE: that it started, and how it ended (tests/wine/wine_run.sh says why).
#pragma once

#include <cstdio>
#include <cstdlib>

// Appended, since a death test's child is the same program and says so as well; in binary,
// so that Windows ends no line with CRLF.
inline void tell_launcher(const char* line)
{
    if (const char* name = std::getenv("POLE_TEST_RESULT_FILE")) {
        if (std::FILE* file = std::fopen(name, "ab")) {
            (void)std::fputs(line, file);
            (void)std::fclose(file);
        }
    }
}
