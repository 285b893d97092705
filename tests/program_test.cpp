// Runs the built program as a child process and checks what a user sees of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numeric>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Output { pipe, full_device, closed };

struct Launch {
    std::vector<std::string> args;
    bool close_stdin = false;
    bool empty_environment = false;
    Output output = Output::pipe;
};

struct Result {
    std::string out;
    std::string err;
    int status = -1; // the exit code, or -1 when the process did not exit by itself
};

std::string drain(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(fd);
    return text;
}

Result run_pole(const Launch& launch)
{
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        return {};
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (launch.close_stdin) {
        posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    }
    switch (launch.output) {
    case Output::pipe:
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        break;
    case Output::full_device:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    case Output::closed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);

    std::string path = POLE_PATH;
    std::vector<std::string> args = launch.args;
    std::vector<char*> argv{path.data()};
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    char* no_environment[] = {nullptr};

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(),
                                    launch.empty_environment ? no_environment : environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);

    Result result;
    result.out = drain(out[0]);
    result.err = drain(err[0]);
    if (spawned != 0) {
        ADD_FAILURE() << "posix_spawn " << path << ": " << std::strerror(spawned);
        return result;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    return result;
}

struct Timed {
    std::vector<Result> results;
    std::time_t second;
};

// Runs the launches back to back, again until all of them fall within one second of the
// clock, so that every one of them was seeded with that second.
std::optional<Timed> within_one_second(const std::vector<Launch>& launches)
{
    for (int attempt = 0; attempt < 10; attempt++) {
        const std::time_t before = std::time(nullptr);
        std::vector<Result> results;
        results.reserve(launches.size());
        for (const Launch& launch : launches) {
            results.push_back(run_pole(launch));
        }
        if (std::time(nullptr) == before) {
            return Timed{results, before};
        }
    }
    return std::nullopt;
}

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

// The values of listing lines 1 to 20, or fewer when a line is malformed (and reported).
std::vector<int> listed_values(const std::vector<std::string>& lines)
{
    // Positions 1 to 20 in two columns, values 0 to 19 right-aligned in three.
    static const std::regex listing(R"(x\[( [1-9]|[12][0-9])\]=(  [0-9]| 1[0-9]))");
    std::vector<int> values;
    for (int i = 1; i <= listed_count && i < static_cast<int>(lines.size()); i++) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        std::smatch match;
        if (!std::regex_match(line, match, listing)) {
            ADD_FAILURE() << "listing line " << i << " is malformed: \"" << line << '"';
            break;
        }
        EXPECT_EQ(std::stoi(match[1]), i) << line;
        values.push_back(std::stoi(match[2]));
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

class ProgramOutput : public testing::Test {
protected:
    static void SetUpTestSuite() { run = run_pole({}); }
    static inline Result run;
    std::vector<std::string> lines = lines_of(run.out);
};

TEST_F(ProgramOutput, IsTwentyNineLinesAndStatusZeroWithNothingOnStderr)
{
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out.back(), '\n');
    ASSERT_EQ(lines.size(), 29U) << run.out;
    EXPECT_EQ(lines[0], "Vygenerovane pole:");
    for (std::size_t i : {21U, 23U, 25U, 27U}) {
        EXPECT_EQ(lines[i], "") << "line " << i + 1;
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 4);
}

TEST_F(ProgramOutput, ListsTwentyNumberedValuesFrom0To19)
{
    EXPECT_EQ(listed_values(lines).size(), static_cast<std::size_t>(listed_count)) << run.out;
}

TEST_F(ProgramOutput, ReportsTheStatisticsOfTheListedValues)
{
    const std::vector<int> v = listed_values(lines);
    ASSERT_EQ(v.size(), static_cast<std::size_t>(listed_count));
    ASSERT_EQ(lines.size(), 29U);

    const int sum = std::accumulate(v.begin(), v.end(), 0);
    char mean[32];
    ASSERT_GT(std::snprintf(mean, sizeof mean, "%f", sum / 20.0), 0);
    const unsigned product = std::accumulate(
        v.begin(), v.end(), 1U, [](unsigned n, int value) { return n * static_cast<unsigned>(value); });

    EXPECT_EQ(lines[22], "Minimum z pole je " + std::to_string(std::ranges::min(v)));
    EXPECT_EQ(lines[24], "Maximum z pole je " + std::to_string(std::ranges::max(v)));
    EXPECT_EQ(lines[26], "Prumer z prvku pole je " + std::string(mean));
    EXPECT_EQ(lines[28], "Soucin prvku pole je " + std::to_string(static_cast<int>(product)));
}

TEST(Program, ListsTheDrawsSeededWithTheSecondItRanIn)
{
    const std::optional<Timed> timed = within_one_second({Launch{}});
    ASSERT_TRUE(timed) << "every run straddled a second";
    EXPECT_EQ(listed_values(lines_of(timed->results[0].out)), draws_of(timed->second));
}

struct Variant {
    const char* name;
    std::vector<std::string> args;
    bool close_stdin;
    bool empty_environment;
    friend std::ostream& operator<<(std::ostream& os, const Variant& v) { return os << v.name; }
};

class ProgramVariant : public testing::TestWithParam<Variant> {};

TEST_P(ProgramVariant, PrintsWhatAPlainRunInTheSameSecondPrints)
{
    const Variant& v = GetParam();
    const std::optional<Timed> timed =
        within_one_second({Launch{}, Launch{v.args, v.close_stdin, v.empty_environment}});
    ASSERT_TRUE(timed) << "every pair of runs straddled a second";
    const Result& plain = timed->results[0];
    const Result& variant = timed->results[1];
    EXPECT_EQ(lines_of(plain.out).size(), 29U);
    EXPECT_EQ(variant.out, plain.out);
    EXPECT_EQ(variant.err, "");
    EXPECT_EQ(variant.status, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Launches, ProgramVariant, testing::Values(
    //      name                 arguments                close_stdin  empty_environment
    Variant{"plain_again",       {},                      false,       false},
    Variant{"arguments",         {"--help", "-n", "5", ""}, false,     false},
    Variant{"stdin_closed",      {},                      true,        false},
    Variant{"empty_environment", {},                      false,       true}),
    testing::PrintToStringParamName());
// clang-format on

struct WriteFailure {
    const char* name;
    Output output;
    int error;
    friend std::ostream& operator<<(std::ostream& os, const WriteFailure& f) { return os << f.name; }
};

class ProgramWriteFailure : public testing::TestWithParam<WriteFailure> {};

TEST_P(ProgramWriteFailure, IsReportedOnStderrWithStatusOne)
{
    Launch launch;
    launch.output = GetParam().output;
    const Result result = run_pole(launch);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, std::string("pole: chyba zapisu na standardni vystup: ") +
                              std::strerror(GetParam().error) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Outputs, ProgramWriteFailure,
                         testing::Values(WriteFailure{"full_device", Output::full_device, ENOSPC},
                                         WriteFailure{"closed", Output::closed, EBADF}),
                         testing::PrintToStringParamName());

} // namespace
