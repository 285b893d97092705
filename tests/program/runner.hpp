// Runs the built program, or any command, as a child process under test control: its
// input, its output, its arguments, its environment and its clock, each run with a deadline
// and ended with the test.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace runner {

enum class Input { null_device, closed, data, silent_pipe };
enum class Output {
    pipe,
    full_device,
    closed,
    suspended_terminal,
    reader_gone,
    file_whose_close_fails, // a regular file, whose close alone strace makes fail with EIO
    file_size_limit,        // a regular file, with the child's limit on the size of a file at 0
    records,                // a socket that delivers each write as a record of its own
};

// The program under test: the build's own, or the other build of it that POLE_TEST_PROGRAM
// names, which its own tests run instead.
inline const std::string& program_under_test()
{
    static const std::string path = [] {
        const char* other = std::getenv("POLE_TEST_PROGRAM");
        return std::string(other != nullptr ? other : POLE_PATH);
    }();
    return path;
}

struct Launch {
    std::vector<std::string> args{};
    Input input = Input::null_device;
    std::string input_data{}; // what Input::data writes before it ends the input
    Output output = Output::pipe;
    bool empty_environment = false;
    std::vector<std::string> environment{}; // NAME=value, each in place of any NAME it had
    bool signal_ignored = false;            // the signal that the output may raise: SIGPIPE or SIGXFSZ
    std::optional<std::int64_t> second{};   // the clock stands still at this second
    std::string path = program_under_test();
    std::chrono::milliseconds deadline{5000};
};

struct Result {
    std::string out;
    std::string err;
    std::size_t records = 0; // how many writes the output came in, for Output::records
    int status = -1;         // the exit code, or -1 when the process did not exit by itself
    int signal = 0;          // the signal that ended it, if one did
    bool killed = false;
    std::vector<std::string> failures{}; // what kept the launch from running as asked, if anything
};

// Why this platform, or this machine, cannot set up the launch; nothing where it can. A
// test skips with that reason.
std::optional<std::string> unsupported(const Launch& launch);

// Runs the launch to its end or its deadline. Every failure to set it up, and a missed
// deadline, is one of the result's failures, each of which fails the test that ran it; so is,
// outside Windows, a process that the command left running when it ended. The command does
// not outlive the test, however the test ends, killed by CTest's time limit too, and what it
// started does not outlive the run.
Result execute(const Launch& launch);

// A directory made new for a test, removed with all in it when it goes out of scope. Its
// path is empty where none could be made.
class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        std::random_device random;
        for (int attempt = 0; !error && attempt < 100; attempt++) {
            std::filesystem::path path = base / (PROGRAM_NAME "-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(path, error)) {
                path_ = path;
                return;
            }
        }
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    TemporaryDirectory(TemporaryDirectory&&) = delete;
    TemporaryDirectory& operator=(TemporaryDirectory&&) = delete;
    ~TemporaryDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Each NAME=value of the overrides, in place of any NAME the environment had.
inline void override_variables(std::vector<std::string>& environment,
                               const std::vector<std::string>& overrides)
{
    for (const std::string& variable : overrides) {
        const std::string name = variable.substr(0, variable.find('=') + 1);
        std::erase_if(environment, [&name](const std::string& old) { return old.starts_with(name); });
        environment.push_back(variable);
    }
}

// What a call of the exec family takes of the strings: each one's characters, and a null
// pointer after the last. The strings must outlive the call.
inline std::vector<char*> pointers_to(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& string : strings) {
        pointers.push_back(string.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

inline std::string contents_of(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

} // namespace runner
