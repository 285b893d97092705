// A Windows program that does, run after run, what a test program or Wine may do, so that the
// tests of wine_run.sh see what it makes of each:
//   wine_run_probe <run 1> [<run 2> ...]
// Each run is given as <said>:<status>: what the program writes into the file that
// POLE_TEST_RESULT_FILE names, "nothing", "started", or "ended" ("started", then "exited 0"),
// and the status that its process then ends with. The runs are counted in the file "runs" in
// the current directory; the last run given stands for any later one.
#include "../result_file.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace {

// This run's number, from 1; 0 where it could not be counted.
int count_run()
{
    int runs = 0;
    if (std::FILE* file = std::fopen("runs", "rb")) {
        if (std::fscanf(file, "%d", &runs) != 1) {
            runs = 0;
        }
        (void)std::fclose(file);
    }
    ++runs;
    std::FILE* file = std::fopen("runs", "wb");
    if (file == nullptr) {
        return 0;
    }
    const bool written = std::fprintf(file, "%d\n", runs) > 0;
    return std::fclose(file) == 0 && written ? runs : 0;
}

// A status of its own, which no case of the tests ends with.
constexpr int misused = 125;

} // namespace

int main(int argc, char** argv)
{
    const int run = count_run();
    if (run == 0 || argc < 2) {
        (void)std::fputs("wine_run_probe: no run given, or the runs cannot be counted in ./runs\n", stderr);
        return misused;
    }
    const char* given = argv[run < argc ? run : argc - 1];
    const std::string_view run_given = given;
    const auto colon = run_given.find(':');
    const std::string_view said = run_given.substr(0, colon);
    const std::string_view number = colon == std::string_view::npos ? "" : run_given.substr(colon + 1);
    int status = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), status);
    if (error != std::errc{} || end != number.data() + number.size() ||
        (said != "nothing" && said != "started" && said != "ended")) {
        (void)std::fprintf(stderr,
                           "wine_run_probe: run %d given as \"%s\", not nothing|started|ended:<status>\n",
                           run, given);
        return misused;
    }
    if (said != "nothing") {
        tell_launcher("started\n");
    }
    if (said == "ended") {
        tell_launcher("exited 0\n");
    }
    return status;
}
