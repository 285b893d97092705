// The test programs' main: GoogleTest's, which also tells a launcher that asks, by naming a
// file in POLE_TEST_RESULT_FILE, that the program started and how it ended, as
// tests/wine/wine_run.sh asks, and says why.
#include "result_file.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A failing test must fail its program, or every test would pass whatever it found. CTest
// asks each program for this test with POLE_TEST_FAIL_ON_PURPOSE (tests/verdict.cmake);
// otherwise main leaves it out, from the tests that discovery lists too.
TEST(Verdict, FailsWhenAskedTo)
{
    ADD_FAILURE() << "failed on purpose, as POLE_TEST_FAIL_ON_PURPOSE asks";
}

} // namespace

int main(int argc, char** argv)
{
    tell_launcher("started\n");
    testing::InitGoogleTest(&argc, argv);
    if (std::getenv("POLE_TEST_FAIL_ON_PURPOSE") == nullptr) {
        std::string filter = GTEST_FLAG_GET(filter);
        filter += filter.find('-') == std::string::npos ? "-" : ":"; // the patterns of the tests not to run
        GTEST_FLAG_SET(filter, filter + "Verdict.FailsWhenAskedTo");
    }
    const int status = RUN_ALL_TESTS();
    tell_launcher(status == 0 ? "exited 0\n" : "exited 1\n");
    return status;
}
