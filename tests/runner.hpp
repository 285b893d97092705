// Runs the built program, or any command, as a child process under test control: its
// input, its output, its arguments, its environment and its clock, each run with a deadline.
#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace runner {

enum class Input { null_device, closed, data, silent_pipe };
enum class Output { pipe, full_device, closed, suspended_terminal, reader_gone };

struct Launch {
    std::vector<std::string> args{};
    Input input = Input::null_device;
    std::string input_data{}; // what Input::data writes before it ends the input
    Output output = Output::pipe;
    bool empty_environment = false;
    bool sigpipe_ignored = false;
    std::optional<std::time_t> second{}; // the clock stands still at this second
    std::string path = POLE_PATH;
    std::chrono::milliseconds deadline{5000};
};

struct Result {
    std::string out;
    std::string err;
    int status = -1; // the exit code, or -1 when the process did not exit by itself
    int signal = 0;  // the signal that ended it, if one did
    bool killed = false;
};

// Runs the launch to its end or its deadline. Every failure to set it up, and a missed
// deadline, is a test failure.
Result run(const Launch& launch);

struct Timed {
    std::vector<Result> results;
    std::time_t second;
};

// Runs the launches back to back, again until all of them fall within one second of the
// clock, so that every one of them was seeded with that second. A run that failed (and
// said why) ends the attempts.
std::optional<Timed> within_one_second(const std::vector<Launch>& launches);

} // namespace runner
