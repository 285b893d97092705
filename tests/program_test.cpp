// Runs the built program as a child process and checks what a user sees of it.
#include "runner.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace {

using namespace runner;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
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

std::vector<int> draws_of(std::time_t second)
{
    std::srand(static_cast<unsigned>(second));
    std::vector<int> draws;
    draws.reserve(listed_count);
    for (int i = 0; i < listed_count; i++) {
        draws.push_back(std::rand() % 20);
    }
    return draws;
}

std::string printed_mean(int sum)
{
    char mean[32];
    EXPECT_GT(std::snprintf(mean, sizeof mean, "%f", sum / 20.0), 0);
    return mean;
}

int wrapped_product(const std::vector<int>& values)
{
    const unsigned product = std::accumulate(values.begin(), values.end(), 1U, [](unsigned n, int value) {
        return n * static_cast<unsigned>(value);
    });
    return static_cast<int>(product);
}

// All that the program prints for these twenty values.
std::string output_for(const std::vector<int>& values)
{
    std::string text = "Vygenerovane pole:\n";
    for (std::size_t i = 0; i < values.size(); i++) {
        text += listing_line(static_cast<int>(i) + 1, values[i]) + "\n";
    }
    text += "\nMinimum z pole je " + std::to_string(std::ranges::min(values)) + "\n";
    text += "\nMaximum z pole je " + std::to_string(std::ranges::max(values)) + "\n";
    text +=
        "\nPrumer z prvku pole je " + printed_mean(std::accumulate(values.begin(), values.end(), 0)) + "\n";
    text += "\nSoucin prvku pole je " + std::to_string(wrapped_product(values)) + "\n";
    return text;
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
    ASSERT_FALSE(result.out.empty());
    EXPECT_EQ(result.out.back(), '\n');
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

// Seconds whose draws (glibc's rand) each expose a fault that most seconds hide: a scan
// that skips an end of the array, a product or sum over too few elements, a constant
// minimum, a mean cut to a whole number.
struct Second {
    const char* name;
    std::time_t second;
    bool (*pins)(const std::vector<int>&);
    friend std::ostream& operator<<(std::ostream& os, const Second& s) { return os << s.name; }
};

bool has_zero(const std::vector<int>& x)
{
    return std::ranges::find(x, 0) != x.end();
}

std::vector<int> all_but_last(const std::vector<int>& x)
{
    return {x.begin(), x.end() - 1};
}

std::vector<int> all_but_first(const std::vector<int>& x)
{
    return {x.begin() + 1, x.end()};
}

// clang-format off
constexpr Second pinned_seconds[] = {
    {"minimum_only_last", 1780000084, [](const std::vector<int>& x) {
        return !has_zero(x) && x.back() < std::ranges::min(all_but_last(x)); }},
    {"maximum_only_first", 1780000034, [](const std::vector<int>& x) {
        return x.front() > std::ranges::max(all_but_first(x)); }},
    {"zero_drawn_only_last", 1780000008, [](const std::vector<int>& x) {
        return x.back() == 0 && !has_zero(all_but_last(x)); }},
    {"no_zero_product_wraps_negative", 1780000001, [](const std::vector<int>& x) {
        return !has_zero(x) && wrapped_product(x) < 0 && wrapped_product(all_but_last(x)) != wrapped_product(x); }},
    {"mean_with_two_nonzero_decimals", 1780000015, [](const std::vector<int>& x) {
        const int hundredths = std::accumulate(x.begin(), x.end(), 0) * 5 % 100;
        return !has_zero(x) && hundredths % 10 != 0 && hundredths / 10 != 0; }},
};
// clang-format on

class ProgramAtSecond : public testing::TestWithParam<Second> {};

TEST_P(ProgramAtSecond, PrintsExactlyTheDrawsOfThatSecondAndTheirStatistics)
{
    const Second& s = GetParam();
    const std::vector<int> draws = draws_of(s.second);
    ASSERT_TRUE(s.pins(draws)) << "this C library draws other values at " << s.second
                               << "; pick a second that is " << s.name;
    Launch launch;
    launch.second = s.second;
    const Result result = run(launch);
    EXPECT_EQ(result.out, output_for(draws));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Seconds, ProgramAtSecond, testing::ValuesIn(pinned_seconds),
                         testing::PrintToStringParamName());

struct Variant {
    const char* name;
    Launch launch;
    friend std::ostream& operator<<(std::ostream& os, const Variant& v) { return os << v.name; }
};

class ProgramVariant : public testing::TestWithParam<Variant> {};

// Nothing a run is given may change what it prints: not arguments, not input, not the
// environment. An input that stays open and silent catches a program that waits on it.
TEST_P(ProgramVariant, PrintsWhatAPlainRunInTheSameSecondPrints)
{
    const std::optional<Timed> timed = within_one_second({Launch{}, GetParam().launch});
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
    Variant{"empty_environment", {.empty_environment = true}}),
    testing::PrintToStringParamName());
// clang-format on

struct WriteFailure {
    const char* name;
    Output output;
    bool sigpipe_ignored;
    int error;
    friend std::ostream& operator<<(std::ostream& os, const WriteFailure& f) { return os << f.name; }
};

class ProgramWriteFailure : public testing::TestWithParam<WriteFailure> {};

TEST_P(ProgramWriteFailure, IsReportedOnStderrWithStatusOne)
{
    Launch launch;
    launch.output = GetParam().output;
    launch.sigpipe_ignored = GetParam().sigpipe_ignored;
    const Result result = run(launch);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, std::string("pole: chyba zapisu na standardni vystup: ") +
                              std::strerror(GetParam().error) + "\n");
}

// A file or a pipe makes stdout fully buffered, so its error shows when it is flushed at
// the end; a terminal makes it line buffered, so every printf has already failed by then.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Outputs, ProgramWriteFailure, testing::Values(
    //           name                   output                      sigpipe_ignored  error
    WriteFailure{"full_device",         Output::full_device,        false,           ENOSPC},
    WriteFailure{"closed",              Output::closed,             false,           EBADF},
    WriteFailure{"suspended_terminal",  Output::suspended_terminal, false,           EAGAIN},
    WriteFailure{"reader_gone_sigpipe_ignored", Output::reader_gone, true,           EPIPE}),
    testing::PrintToStringParamName());
// clang-format on

TEST(Program, IsEndedBySigpipeWhenItsReaderHasGone)
{
    Launch launch;
    launch.output = Output::reader_gone;
    const Result result = run(launch);
    EXPECT_EQ(result.signal, SIGPIPE);
    EXPECT_EQ(result.err, "");
}

TEST(Runner, KillsAChildThatMissesItsDeadline)
{
    Launch launch;
    launch.path = "/bin/sh";
    launch.args = {"-c", "exec sleep 60"};
    launch.deadline = 300ms;
    Result result;
    const Clock::time_point start = Clock::now();
    EXPECT_NONFATAL_FAILURE(result = run(launch), "did not finish within 300 ms and was killed");
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_TRUE(result.killed);
    EXPECT_EQ(result.signal, SIGKILL);
}

TEST(Runner, ReadsStderrAndStdoutTogether)
{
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
