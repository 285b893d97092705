// Runs the built program as a child process and checks what a user sees of it.
#include "runner.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <numeric>
#include <span>
#include <string_view>
#include <thread>

#ifndef _WIN32
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace runner;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What ends each line: a Windows C runtime writes text with CRLF.
#ifdef _WIN32
constexpr std::string_view newline = "\r\n";
#else
constexpr std::string_view newline = "\n";
#endif

// The lines without their ends; a line end of another kind stays within its line.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(newline, start)) != std::string::npos;
         start = end + newline.size()) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start != text.size()) {
        lines.push_back(text.substr(start)); // an unterminated last line
    }
    return lines;
}

constexpr int listed_count = 20;

std::string listing_line(int position, int value)
{
    char line[32];
    EXPECT_GT(std::snprintf(line, sizeof line, "x[%2d]=%3d", position, value), 0);
    return line;
}

// The values of listing lines 1 to 20, or fewer when a line is malformed (and reported).
std::vector<int> listed_values(const std::vector<std::string>& lines)
{
    std::vector<int> values;
    for (int i = 1; i <= listed_count && i < static_cast<int>(lines.size()); i++) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        int position = 0;
        int value = 0;
        // Reading the numbers skips any spaces; comparing with the same numbers formatted
        // again holds the line to the exact padding.
        // NOLINTNEXTLINE(cert-err34-c): a line that does not scan fails the comparison below
        const bool scanned = std::sscanf(line.c_str(), "x[%d]=%d", &position, &value) == 2;
        if (!scanned || line != listing_line(position, value) || position != i || value < 0 || value > 19) {
            ADD_FAILURE() << "listing line " << i << " is malformed: \"" << line << '"';
            break;
        }
        values.push_back(value);
    }
    return values;
}

using Draws = std::array<int, listed_count>;

// What the program draws when its clock reads this second, by this C library's generator.
Draws draws_of(std::time_t second)
{
    std::srand(static_cast<unsigned>(second));
    Draws draws{};
    for (int& draw : draws) {
        draw = std::rand() % 20;
    }
    return draws;
}

std::string printed(double mean)
{
    char text[32];
    EXPECT_GT(std::snprintf(text, sizeof text, "%f", mean), 0);
    return text;
}

std::string printed_mean(int sum)
{
    return printed(sum / 20.0);
}

int wrapped_product(std::span<const int> values)
{
    const unsigned product = std::accumulate(values.begin(), values.end(), 1U, [](unsigned n, int value) {
        return n * static_cast<unsigned>(value);
    });
    return static_cast<int>(product);
}

// All that the program prints for these twenty values.
std::string output_for(std::span<const int> values)
{
    std::vector<std::string> lines{"Vygenerovane pole:"};
    for (std::size_t i = 0; i < values.size(); i++) {
        lines.push_back(listing_line(static_cast<int>(i) + 1, values[i]));
    }
    const int sum = std::accumulate(values.begin(), values.end(), 0);
    for (const std::string& report : {"Minimum z pole je " + std::to_string(std::ranges::min(values)),
                                      "Maximum z pole je " + std::to_string(std::ranges::max(values)),
                                      "Prumer z prvku pole je " + printed_mean(sum),
                                      "Soucin prvku pole je " + std::to_string(wrapped_product(values))}) {
        lines.emplace_back();
        lines.push_back(report);
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += newline;
    }
    return text;
}

struct Timed {
    std::vector<Result> results;
    std::time_t second;
};

// Runs the launches back to back, again until all of them fall within one second of the
// clock, so that every one of them was seeded with that second. A run that failed (and
// said why) ends the attempts.
std::optional<Timed> within_one_second(const std::vector<Launch>& launches)
{
    for (int attempt = 0; attempt < 10; attempt++) {
        const std::time_t before = std::time(nullptr);
        std::vector<Result> results;
        results.reserve(launches.size());
        for (const Launch& launch : launches) {
            results.push_back(run(launch));
        }
        if (testing::Test::HasFailure()) {
            return std::nullopt;
        }
        if (std::time(nullptr) == before) {
            return Timed{results, before};
        }
    }
    ADD_FAILURE() << "every attempt straddled a second";
    return std::nullopt;
}

TEST(ExpectedOutput, ListsInTheProgramsColumns)
{
    EXPECT_EQ(listing_line(1, 7), "x[ 1]=  7");
    EXPECT_EQ(listing_line(20, 19), "x[20]= 19");
    EXPECT_EQ(listing_line(9, 0), "x[ 9]=  0");
}

class ProgramOutput : public testing::Test {
protected:
    static void SetUpTestSuite() { result = run({}); }
    static inline Result result;
    std::vector<std::string> lines = lines_of(result.out);
};

TEST_F(ProgramOutput, IsTwentyNineLinesAndStatusZeroWithNothingOnStderr)
{
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out.ends_with(newline));
    ASSERT_EQ(lines.size(), 29U) << result.out;
    EXPECT_EQ(lines[0], "Vygenerovane pole:");
    for (std::size_t i : {21U, 23U, 25U, 27U}) {
        EXPECT_EQ(lines[i], "") << "line " << i + 1;
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 4);
}

TEST_F(ProgramOutput, ListsTwentyNumberedValuesFrom0To19)
{
    EXPECT_EQ(listed_values(lines).size(), static_cast<std::size_t>(listed_count)) << result.out;
}

TEST_F(ProgramOutput, ReportsTheStatisticsOfTheListedValues)
{
    const std::vector<int> v = listed_values(lines);
    ASSERT_EQ(v.size(), static_cast<std::size_t>(listed_count));
    ASSERT_EQ(lines.size(), 29U);

    EXPECT_EQ(lines[22], "Minimum z pole je " + std::to_string(std::ranges::min(v)));
    EXPECT_EQ(lines[24], "Maximum z pole je " + std::to_string(std::ranges::max(v)));
    EXPECT_EQ(lines[26], "Prumer z prvku pole je " + printed_mean(std::accumulate(v.begin(), v.end(), 0)));
    EXPECT_EQ(lines[28], "Soucin prvku pole je " + std::to_string(wrapped_product(v)));
}

TEST(Program, PrintsTheDrawsOfTheSecondItRanInAndTheirStatistics)
{
    const std::optional<Timed> timed = within_one_second({Launch{}});
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->results[0].out, output_for(draws_of(timed->second)));
}

// Draws that expose a fault most seconds hide: a scan that skips an end of the array, a
// product or sum over too few elements, a constant minimum, a mean cut to a whole number or
// printed through a float. The test finds a second that draws them, with the same srand and
// rand that the program calls, so the table holds whatever the C library.
struct Property {
    const char* name;
    bool (*holds)(std::span<const int>);
    friend std::ostream& operator<<(std::ostream& os, const Property& p) { return os << p.name; }
};

bool has_zero(std::span<const int> x)
{
    return std::ranges::find(x, 0) != x.end();
}

std::span<const int> all_but_last(std::span<const int> x)
{
    return x.first(x.size() - 1);
}

std::span<const int> all_but_first(std::span<const int> x)
{
    return x.subspan(1);
}

int sum_of(std::span<const int> x)
{
    return std::accumulate(x.begin(), x.end(), 0);
}

// Whether a float holding the mean of twenty values with this sum prints otherwise than the
// double does: from 16 on, a float keeps too few digits for six decimals.
bool float_prints_otherwise(int sum)
{
    static const std::array<bool, 20 * 19 + 1> otherwise = [] {
        std::array<bool, 20 * 19 + 1> table{};
        for (std::size_t s = 0; s < table.size(); s++) {
            const double mean = static_cast<double>(s) / 20.0;
            table[s] = printed(mean) != printed(static_cast<float>(mean));
        }
        return table;
    }();
    return otherwise[static_cast<std::size_t>(sum)];
}

// clang-format off
constexpr Property pinned_properties[] = {
    {"minimum_only_last", [](std::span<const int> x) {
        return !has_zero(x) && x.back() < std::ranges::min(all_but_last(x)); }},
    {"maximum_only_first", [](std::span<const int> x) {
        return x.front() > std::ranges::max(all_but_first(x)); }},
    {"zero_drawn_only_last", [](std::span<const int> x) {
        return x.back() == 0 && !has_zero(all_but_last(x)); }},
    {"no_zero_product_wraps_negative", [](std::span<const int> x) {
        return !has_zero(x) && wrapped_product(x) < 0 && wrapped_product(all_but_last(x)) != wrapped_product(x); }},
    {"mean_with_two_nonzero_decimals", [](std::span<const int> x) {
        const int hundredths = sum_of(x) * 5 % 100;
        return !has_zero(x) && hundredths % 10 != 0 && hundredths / 10 != 0; }},
    // Half the sums from 321 up: about one second in 87 million draws one.
    {"mean_that_a_float_prints_otherwise", [](std::span<const int> x) {
        return float_prints_otherwise(sum_of(x)); }},
};
// clang-format on

// The search runs forward from here over more than three times the seconds that the rarest
// property needs on average.
constexpr std::time_t search_from = 1780000000; // 2026-05-28
constexpr std::time_t search_span = 300'000'000;

// One worker's share of the search: every n-th second from its own first, as long as it is
// before the first second found so far, which it lowers where it finds an earlier one. So
// every second before the final one was tried.
void search_share(const Property& property, std::time_t worker, std::time_t workers,
                  std::atomic<std::time_t>& found)
{
    for (std::time_t second = search_from + worker; second < found.load(); second += workers) {
        if (property.holds(draws_of(second))) {
            std::time_t first = found.load();
            while (second < first && !found.compare_exchange_weak(first, second)) {
            }
            return;
        }
    }
}

// The first second from search_from whose draws have the property. The rarest takes tens of
// millions of seeds, a good part of a minute on one core, so a worker for each core shares
// the search.
std::optional<std::time_t> first_second_where(const Property& property)
{
    using Found = std::atomic<std::time_t>;
    constexpr std::time_t none = search_from + search_span;
    const auto workers = static_cast<std::time_t>(std::clamp(std::thread::hardware_concurrency(), 1U, 32U));
#ifdef _WIN32
    // The Windows C runtime keeps the generator's state per thread.
    Found found(none);
    {
        std::vector<std::jthread> threads;
        for (std::time_t worker = 0; worker < workers; worker++) {
            threads.emplace_back([&, worker] { search_share(property, worker, workers, found); });
        }
    }
    const std::time_t first = found.load();
    const bool all_searched = true;
#else
    // glibc has one generator for the whole process, so each worker is a process of its own,
    // sharing with the others only the first second found.
    static_assert(Found::is_always_lock_free, "shared between processes");
    void* shared = mmap(nullptr, sizeof(Found), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        ADD_FAILURE() << "mmap: " << std::strerror(errno);
        return std::nullopt;
    }
    auto* found = new (shared) Found(none);
    std::vector<pid_t> pids;
    for (std::time_t worker = 0; worker < workers; worker++) {
        const pid_t pid = fork();
        if (pid < 0) {
            ADD_FAILURE() << "fork: " << std::strerror(errno);
            break;
        }
        if (pid == 0) {
            search_share(property, worker, workers, *found);
            _exit(0);
        }
        pids.push_back(pid);
    }
    bool all_searched = pids.size() == static_cast<std::size_t>(workers);
    for (const pid_t pid : pids) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ADD_FAILURE() << "a search process failed with status " << status;
            all_searched = false;
        }
    }
    const std::time_t first = found->load();
    munmap(shared, sizeof(Found));
#endif
    if (!all_searched || first == none) {
        return std::nullopt;
    }
    return first;
}

class ProgramAtSecond : public testing::TestWithParam<Property> {};

TEST_P(ProgramAtSecond, PrintsExactlyTheDrawsOfThatSecondAndTheirStatistics)
{
    const Property& property = GetParam();
    const std::optional<std::time_t> second = first_second_where(property);
    ASSERT_TRUE(second) << "no second in the " << search_span << " from " << search_from << " draws "
                        << property.name;
    SCOPED_TRACE("at second " + std::to_string(*second));
    Launch launch;
    launch.second = *second;
    const Result result = run(launch);
    EXPECT_EQ(result.out, output_for(draws_of(*second)));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Seconds, ProgramAtSecond, testing::ValuesIn(pinned_properties),
                         testing::PrintToStringParamName());

// A locale whose decimal separator is a comma, where a program that takes its locale from
// the environment would print its mean as 9,350000.
constexpr const char* comma_locale = "cs_CZ.UTF-8";

#ifdef _WIN32
// Wine takes its locale from the environment that it starts in, and starts a child of a
// Windows program in the environment of its own start, whatever the child's variables. So
// a run in a locale of its own is Wine itself, run as a program of the host in that run's
// environment.
Launch in_its_own_wine(Launch launch)
{
    launch.args.insert(launch.args.begin(), launch.path);
    launch.path = POLE_WINE;
    return launch;
}
#endif

// The path by which localedef and LOCPATH, on the host, find this directory. LOCPATH is a
// list, which a colon ends: so a Windows path is not given as Wine names it, through its
// prefix's link dosdevices/c:, but as the host's shell resolves that.
std::string host_directory(const std::filesystem::path& directory)
{
#ifdef _WIN32
    Launch pwd;
    pwd.path = "/bin/sh";
    pwd.args = {"-c", R"(cd -P -- "$0" && pwd)", host_path(directory)};
    const Result result = run(pwd);
    if (result.status != 0 || !result.out.ends_with('\n')) {
        ADD_FAILURE() << "the host's shell could not resolve " << directory << ": " << result.err;
        return {};
    }
    return result.out.substr(0, result.out.size() - 1);
#else
    return directory.string();
#endif
}

// Whether a program started with these variables finds the comma locale: asked of
// locale(1) rather than of this process, since glibc's newlocale leaks the LOCPATH it reads;
// under Wine, of a Windows program that asks for its locale as a C program does.
bool comma_locale_loads(const std::vector<std::string>& environment)
{
    Launch probe;
    probe.environment = environment;
#ifdef _WIN32
    probe.path = POLE_DECIMAL_POINT;
    probe = in_its_own_wine(probe);
#else
    probe.path = POLE_LOCALE;
    probe.args = {"decimal_point"};
#endif
    const Result result = run(probe);
    return result.status == 0 && result.err.empty() && result.out == "," + std::string(newline);
}

// What a child's environment needs, besides these variables, for the comma locale to load:
// nothing where it is installed, else LOCPATH naming a directory that localedef has built
// it into. Nothing, with the reason reported, when that fails.
std::optional<std::vector<std::string>> comma_locale_environment(const std::vector<std::string>& variables)
{
#ifndef _WIN32
    if (std::string_view(POLE_LOCALE).empty()) {
        ADD_FAILURE() << "locale is needed (Debian package: libc-bin)";
        return std::nullopt;
    }
#endif
    if (comma_locale_loads(variables)) {
        return std::vector<std::string>{};
    }
    if (std::string_view(POLE_LOCALEDEF).empty()) {
        ADD_FAILURE() << "localedef is needed (Debian package: libc-bin)";
        return std::nullopt;
    }
    static const TemporaryDirectory built;
    if (built.path().empty()) {
        ADD_FAILURE() << "no temporary directory could be made";
        return std::nullopt;
    }
    Launch localedef;
    localedef.path = POLE_LOCALEDEF;
    const std::string locale_path = host_directory(built.path());
    if (locale_path.empty()) {
        return std::nullopt;
    }
    localedef.args = {"-i", "cs_CZ", "-f", "UTF-8", locale_path + "/" + comma_locale};
    localedef.deadline = 60s;
    const Result result = run(localedef);
    if (result.status != 0) {
        ADD_FAILURE() << "localedef could not build " << comma_locale << " (its definitions come with "
                      << "Debian's locales package): " << result.err;
        return std::nullopt;
    }
    std::vector<std::string> locpath{"LOCPATH=" + locale_path};
    std::vector<std::string> environment = variables;
    override_variables(environment, locpath);
    if (!comma_locale_loads(environment)) {
        ADD_FAILURE() << comma_locale << " does not load with a comma from " << built.path();
        return std::nullopt;
    }
    return locpath;
}

struct Variant {
    const char* name;
    Launch launch;
    bool in_comma_locale = false;
    friend std::ostream& operator<<(std::ostream& os, const Variant& v) { return os << v.name; }
};

class ProgramVariant : public testing::TestWithParam<Variant> {};

// Nothing a run is given may change what it prints: not arguments, not input, not the
// environment, not its locale. An input that stays open and silent catches a program that
// waits on it.
TEST_P(ProgramVariant, PrintsWhatAPlainRunInTheSameSecondPrints)
{
    Launch launch = GetParam().launch;
    if (const std::optional<std::string> why = unsupported(launch)) {
        GTEST_SKIP() << *why;
    }
    if (GetParam().in_comma_locale) {
#ifdef _WIN32
        if (std::string_view(POLE_WINE).empty()) {
            GTEST_SKIP()
                << "outside Wine, a Windows program's locale comes from the user's settings, not from "
                   "LC_ALL or LANG";
        }
#endif
        if (std::string_view(POLE_LOCALE_DEFINITIONS).empty() && !comma_locale_loads(launch.environment)) {
            GTEST_SKIP() << comma_locale << " does not load as it is, and localedef has no definitions to "
                         << "build it from (Debian package: locales)";
        }
        const std::optional<std::vector<std::string>> environment =
            comma_locale_environment(launch.environment);
        ASSERT_TRUE(environment);
        launch.environment.insert(launch.environment.end(), environment->begin(), environment->end());
#ifdef _WIN32
        launch = in_its_own_wine(launch);
#endif
    }
    const std::optional<Timed> timed = within_one_second({Launch{}, launch});
    ASSERT_TRUE(timed);
    const Result& plain = timed->results[0];
    const Result& variant = timed->results[1];
    EXPECT_EQ(lines_of(plain.out).size(), 29U);
    EXPECT_EQ(variant.out, plain.out);
    EXPECT_EQ(variant.err, "");
    EXPECT_EQ(variant.status, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Launches, ProgramVariant, testing::Values(
    Variant{"plain_again",       {}},
    Variant{"arguments",         {.args = {"--help", "-n", "5", ""}}},
    Variant{"one_argument",      {.args = {"7"}}},
    Variant{"stdin_closed",      {.input = Input::closed}},
    Variant{"stdin_data",        {.input = Input::data, .input_data = "7\n"}},
    Variant{"stdin_silent",      {.input = Input::silent_pipe}},
    Variant{"empty_environment", {.empty_environment = true}},
    Variant{"lc_all_comma_locale", {.environment = {std::string("LC_ALL=") + comma_locale}}, true},
    // Empty is as good as unset, so that LANG decides.
    Variant{"lang_comma_locale", {.environment = {"LC_ALL=", "LC_NUMERIC=", std::string("LANG=") + comma_locale}},
            true}),
    testing::PrintToStringParamName());
// clang-format on

struct WriteFailure {
    const char* name;
    Output output;
    bool signal_ignored;
    int error;
    friend std::ostream& operator<<(std::ostream& os, const WriteFailure& f) { return os << f.name; }
};

class ProgramWriteFailure : public testing::TestWithParam<WriteFailure> {};

TEST_P(ProgramWriteFailure, IsReportedOnStderrWithStatusOne)
{
    const WriteFailure& failure = GetParam();
    const bool into_file = failure.output == Output::file_whose_close_fails;
    Launch launch;
    launch.output = failure.output;
    launch.signal_ignored = failure.signal_ignored;
    if (const std::optional<std::string> why = unsupported(launch)) {
        GTEST_SKIP() << *why;
    }
    // Only where it is read back: libfaketime would take a closed stdout's descriptor.
    if (into_file) {
        launch.second = search_from;
    }
    const Result result = run(launch);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, std::string("pole: chyba zapisu na standardni vystup: ") +
                              std::strerror(failure.error) + std::string(newline));
    // The whole report in the file shows that the writes themselves succeeded.
    if (into_file) {
        EXPECT_EQ(result.out, output_for(draws_of(search_from)));
    }
}

// Windows has no SIGPIPE, and Wine's C runtime reports a pipe without a reader as an
// invalid argument.
#ifdef _WIN32
constexpr int broken_pipe = EINVAL;
#else
constexpr int broken_pipe = EPIPE;
#endif

// A file or a pipe makes stdout fully buffered, so its error shows when it is flushed at
// the end; a terminal makes it line buffered, so every printf has already failed by then.
// Some errors show only when the file is closed, after every write went through.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Outputs, ProgramWriteFailure, testing::Values(
    //           name                   output                      signal_ignored   error
    WriteFailure{"full_device",         Output::full_device,        false,           ENOSPC},
    WriteFailure{"closed",              Output::closed,             false,           EBADF},
    WriteFailure{"suspended_terminal",  Output::suspended_terminal, false,           EAGAIN},
    WriteFailure{"reader_gone_sigpipe_ignored", Output::reader_gone, true,           broken_pipe},
    WriteFailure{"close_fails",         Output::file_whose_close_fails, false,       EIO},
    WriteFailure{"file_size_limit_sigxfsz_ignored", Output::file_size_limit, true,   EFBIG}),
    testing::PrintToStringParamName());
// clang-format on

TEST(Program, WritesItsWholeReportInOneWrite)
{
    Launch launch;
    launch.output = Output::records;
    launch.second = search_from;
    if (const std::optional<std::string> why = unsupported(launch)) {
        GTEST_SKIP() << *why;
    }
    const Result result = run(launch);
    EXPECT_EQ(result.records, 1U);
    EXPECT_EQ(result.out, output_for(draws_of(search_from)));
    EXPECT_EQ(result.status, 0);
}

struct Killing {
    const char* name;
    Output output;
    int signal;
    friend std::ostream& operator<<(std::ostream& os, const Killing& k) { return os << k.name; }
};

// Windows has neither signal.
#ifdef _WIN32
constexpr int sigpipe = 0;
constexpr int sigxfsz = 0;
#else
constexpr int sigpipe = SIGPIPE;
constexpr int sigxfsz = SIGXFSZ;
#endif

class ProgramKilled : public testing::TestWithParam<Killing> {};

// As any other command is: by SIGPIPE where its reader has gone, and by SIGXFSZ past the
// limit that `ulimit -f` sets; with the signal ignored, the rows above report the error.
TEST_P(ProgramKilled, ByTheSignalOfItsOutputLikeAnyOtherCommand)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no signals that end a program for its output";
#endif
    Launch launch;
    launch.output = GetParam().output;
    if (const std::optional<std::string> why = unsupported(launch)) {
        GTEST_SKIP() << *why;
    }
    const Result result = run(launch);
    EXPECT_EQ(result.signal, GetParam().signal);
    EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramKilled,
                         testing::Values(Killing{"reader_gone", Output::reader_gone, sigpipe},
                                         Killing{"file_size_limit", Output::file_size_limit, sigxfsz}),
                         testing::PrintToStringParamName());

TEST(Runner, KillsAChildThatMissesItsDeadline)
{
    // Under Wine, a program of the host.
    Launch sleeper;
    sleeper.path = "/bin/sh";
    sleeper.args = {"-c", "exec sleep 60"};
    std::vector<Launch> launches{sleeper};
#ifdef _WIN32
    // Waits for a line that the silent input never gives.
    Launch waiter;
    waiter.path = "C:\\windows\\system32\\cmd.exe";
    waiter.args = {"/c", "set /p line="};
    waiter.input = Input::silent_pipe;
    launches.push_back(waiter);
#endif
    for (Launch& launch : launches) {
        SCOPED_TRACE(launch.path);
        if (unsupported(launch)) {
            continue;
        }
        launch.deadline = 300ms;
        Result result;
        const Clock::time_point start = Clock::now();
        EXPECT_NONFATAL_FAILURE(result = run(launch), "did not finish within 300 ms and was killed");
        EXPECT_LT(Clock::now() - start, 5s);
        EXPECT_TRUE(result.killed);
#ifndef _WIN32
        EXPECT_EQ(result.signal, SIGKILL);
#endif
    }
}

TEST(Runner, ReadsStderrAndStdoutTogether)
{
#ifdef _WIN32
    GTEST_SKIP() << "the Windows runner takes the output through files, which cannot fill up";
#endif
    // More on stderr than a pipe holds, before anything on stdout.
    Launch launch;
    launch.path = "/bin/sh";
    launch.args = {"-c", "head -c 300000 /dev/zero >&2; echo done"};
    const Result result = run(launch);
    EXPECT_EQ(result.err.size(), 300000U);
    EXPECT_EQ(result.out, "done\n");
    EXPECT_EQ(result.status, 0);
}

} // namespace
