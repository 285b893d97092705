#include "runner.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace runner {
namespace {

using Clock = std::chrono::steady_clock;

// A descriptor that is closed when it goes out of scope.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        reset();
        fd_ = std::exchange(other.fd_, -1);
        return *this;
    }
    ~Fd() { reset(); }
    [[nodiscard]] int get() const { return fd_; }
    void reset()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

struct Pipe {
    Fd read;
    Fd write;
};

// What failed, and why: errno as the failed call left it, taken before a message's strings
// can change it, or the call's own result.
std::string failed(std::string_view what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

std::optional<Pipe> make_pipe(std::vector<std::string>& failures)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failures.push_back(failed("pipe2", errno));
        return std::nullopt;
    }
    return Pipe{Fd(fds[0]), Fd(fds[1])};
}

// A connected pair of sockets that delivers each write as a record of its own.
std::optional<Pipe> make_record_pipe(std::vector<std::string>& failures)
{
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) {
        failures.push_back(failed("socketpair", errno));
        return std::nullopt;
    }
    return Pipe{Fd(fds[0]), Fd(fds[1])};
}

struct Terminal {
    Fd master;
    Fd slave;
};

// A terminal whose output is suspended and whose slave side is non-blocking, so that every
// write to it fails at once with EAGAIN while it stays a terminal (and so line buffered).
std::optional<Terminal> suspended_terminal(std::vector<std::string>& failures)
{
    Terminal terminal;
    terminal.master = Fd(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    char name[128];
    if (terminal.master.get() < 0 || grantpt(terminal.master.get()) != 0 ||
        unlockpt(terminal.master.get()) != 0 || ptsname_r(terminal.master.get(), name, sizeof name) != 0) {
        failures.push_back(failed("pseudo-terminal", errno));
        return std::nullopt;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg,hicpp-vararg): open(2) is variadic
    terminal.slave = Fd(open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (terminal.slave.get() < 0 || tcflow(terminal.slave.get(), TCOOFF) != 0 ||
        fcntl(terminal.slave.get(), F_SETFL, O_NONBLOCK) != 0) {
        const int error = errno;
        failures.push_back(failed(std::string("terminal ") + name, error));
        return std::nullopt;
    }
    return terminal;
}

int milliseconds_until(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, 60'000));
}

struct Stream {
    int fd;
    std::string* text;
    std::size_t* reads; // where not null, counts every read that returned data
};

// The runner's child, the leader of a process group of its own, with a descriptor that is
// readable once it has ended.
struct Child {
    pid_t pid = 0;
    Fd ended{};
    bool reaped = false;
    int status = 0;
};

// Takes the status of a child that has ended, then kills what is left of its process group:
// a process that the child started and left running would outlive the test, and could hold
// its output open until the deadline. The group's id stays taken while any process of the
// group is left, so the kill reaches no other. A process left running is a failure.
void reap(Child& child, const std::string& path, std::vector<std::string>& failures)
{
    while (waitpid(child.pid, &child.status, 0) < 0) {
        if (errno != EINTR) {
            failures.push_back(failed("waitpid", errno));
            break;
        }
    }
    child.reaped = true;
    if (kill(-child.pid, SIGKILL) == 0) {
        failures.push_back(
            path + " ended and left a process that it started running, killed with its process group");
    }
}

// Reads all the streams together until each has ended, so that none of them can fill up
// and stall the child while another is being read, and until the child has ended; false when
// the deadline comes first.
bool follow(std::vector<Stream> streams, Child& child, const std::string& path, Clock::time_point deadline,
            std::vector<std::string>& failures)
{
    // Large enough for any one record, which a socket would otherwise cut short.
    std::vector<char> buffer(65536);
    while (!streams.empty() || !child.reaped) {
        std::vector<pollfd> polled;
        polled.reserve(streams.size() + 1);
        for (const Stream& stream : streams) {
            polled.push_back({stream.fd, POLLIN, 0});
        }
        if (!child.reaped) {
            polled.push_back({child.ended.get(), POLLIN, 0});
        }
        const int ready = poll(polled.data(), polled.size(), milliseconds_until(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            failures.push_back(failed("poll", errno));
            return false;
        }
        if (ready == 0) {
            return false;
        }
        if (!child.reaped && polled.back().revents != 0) {
            reap(child, path, failures);
        }
        std::vector<Stream> open;
        for (std::size_t i = 0; i < streams.size(); i++) {
            if (polled[i].revents == 0) {
                open.push_back(streams[i]);
                continue;
            }
            const ssize_t got = read(streams[i].fd, buffer.data(), buffer.size());
            if (got > 0) {
                streams[i].text->append(buffer.data(), static_cast<std::size_t>(got));
                if (streams[i].reads != nullptr) {
                    ++*streams[i].reads;
                }
            }
            if (got > 0 || (got < 0 && errno == EINTR)) {
                open.push_back(streams[i]);
            }
        }
        streams = std::move(open);
    }
    return true;
}

void add_asan_option(std::vector<std::string>& environment, const std::string& option)
{
    const auto asan = std::ranges::find_if(
        environment, [](const std::string& variable) { return variable.starts_with("ASAN_OPTIONS="); });
    if (asan == environment.end()) {
        environment.push_back("ASAN_OPTIONS=" + option);
    } else {
        *asan += ":" + option;
    }
}

// The library that fixes the clock: libfaketime, or the tests' own, which lies beside the
// program and is named from there, since LD_PRELOAD splits its list at spaces.
std::string clock_library()
{
#ifdef POLE_CLOCK_LIBRARY_BESIDE_POLE
    return std::string("$ORIGIN/") + POLE_CLOCK_LIBRARY_BESIDE_POLE;
#else
    return POLE_CLOCK_LIBRARY;
#endif
}

// The child's environment: the test's own (or none), and for a fixed second, the library
// that fixes the clock (libfaketime, or the tests' own where it falls short) preloaded and
// told to stop it at that second.
std::vector<std::string> environment_of(const Launch& launch)
{
    std::vector<std::string> environment;
    if (!launch.empty_environment) {
        for (char** variable = environ; *variable != nullptr; variable++) {
            environment.emplace_back(*variable);
        }
    }
    if (launch.second) {
        std::erase_if(environment, [](const std::string& variable) {
            return variable.starts_with("LD_PRELOAD=") || variable.starts_with("FAKETIME");
        });
        environment.emplace_back("LD_PRELOAD=" + clock_library());
        environment.emplace_back("FAKETIME_FMT=%s");
        environment.emplace_back("FAKETIME=" + std::to_string(*launch.second));
        // A sanitized program insists on being first in the list of loaded libraries.
        add_asan_option(environment, "verify_asan_link_order=0");
    }
    if (launch.output == Output::file_whose_close_fails) {
        // LeakSanitizer needs ptrace for itself, which strace holds.
        add_asan_option(environment, "detect_leaks=0");
    }
    override_variables(environment, launch.environment);
    return environment;
}

// Takes LD_PRELOAD out of the environment, for a command that must give it to the program
// alone.
std::optional<std::string> take_preload(std::vector<std::string>& environment)
{
    const auto preload = std::ranges::find_if(
        environment, [](const std::string& variable) { return variable.starts_with("LD_PRELOAD="); });
    if (preload == environment.end()) {
        return std::nullopt;
    }
    std::string variable = std::move(*preload);
    environment.erase(preload);
    return variable;
}

// What the child makes of one of its standard descriptors before it runs the command: a
// copy of a descriptor of the runner's, the file at a path opened anew, or nothing (closed).
struct Redirect {
    int target;
    int from = -1;
    const char* path = nullptr;
    int flags = 0;
};

// Where the child failed, which it tells the runner through a pipe that its exec closes. The
// step is a literal, at the same address in the child as in the runner that started it.
struct ChildFailure {
    const char* step;
    int error;
};

[[noreturn]] void child_failed(int report, const char* step)
{
    const ChildFailure failure{step, errno};
    // A runner that does not hear of it still sees the child end without running the command.
    const ssize_t written = write(report, &failure, sizeof failure);
    static_cast<void>(written);
    _exit(127);
}

// One redirect in the child, async-signal-safe; false where it failed, with errno set.
bool redirected(const Redirect& redirect)
{
    if (redirect.path == nullptr && redirect.from < 0) {
        return close(redirect.target) == 0;
    }
    int fd = redirect.from;
    if (redirect.path != nullptr) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg,hicpp-vararg): open(2) is variadic
        fd = open(redirect.path, redirect.flags);
        if (fd < 0) {
            return false;
        }
    }
    if (fd == redirect.target) {
        // A copy onto itself would keep the close-on-exec flag of the runner's descriptor.
        return redirect.path != nullptr || fcntl(fd, F_SETFD, 0) == 0;
    }
    const bool copied = dup2(fd, redirect.target) >= 0;
    if (redirect.path != nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return copied;
}

// The child between vfork and exec, where only async-signal-safe calls may run: it reads what
// the runner prepared, allocates nothing, and writes nothing that the runner reads but errno,
// which the runner reads only after a call of its own. The kernel kills it when the thread
// that started it ends, however the runner ends: CTest's time limit kills the test's own
// process alone, with SIGKILL, and a command left running would outlive the test. execute
// waits for the child on that thread, and the request holds through exec. A runner that ended
// before the request was made has left the child another parent, and the child ends itself.
// The request is not inherited by what the command forks, but the child's process group is:
// the child leads one of its own, as POSIX_SPAWN_SETPGROUP would make it, which the runner
// kills once the child has ended.
[[noreturn]] void become_child(pid_t runner, const std::vector<Redirect>& redirects, bool default_signals,
                               char* const* argv, char* const* envp, int report)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg,hicpp-vararg): prctl(2) is variadic
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        child_failed(report, "prctl(PR_SET_PDEATHSIG)");
    }
    if (getppid() != runner) {
        _exit(127);
    }
    if (setpgid(0, 0) != 0) {
        child_failed(report, "setpgid");
    }
    for (const Redirect& redirect : redirects) {
        if (!redirected(redirect)) {
            child_failed(report, "redirecting a standard descriptor");
        }
    }
    if (default_signals) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        for (const int signal : {SIGPIPE, SIGXFSZ}) {
            if (sigaction(signal, &action, nullptr) != 0) {
                child_failed(report, "sigaction");
            }
        }
    }
    execve(argv[0], argv, envp);
    child_failed(report, "execve");
}

// Starts the command as the runner's child; the child's pid, or nothing, with the failure
// said.
std::optional<pid_t> spawn(const std::vector<Redirect>& redirects, bool default_signals, char* const* argv,
                           char* const* envp, std::vector<std::string>& failures)
{
    std::optional<Pipe> report = make_pipe(failures);
    if (!report) {
        return std::nullopt;
    }
    const pid_t runner = getpid();
    // vfork, as posix_spawn starts its child, and not fork: under qemu-user 7.2, the child of a
    // 64-bit ARM program's fork hangs in glibc. The runner waits until the child has run the
    // command or ended; under qemu-user, which makes a vfork a fork, the child has memory of its
    // own, and so tells the runner of a failure through the pipe.
    // NOLINTNEXTLINE(clang-analyzer-security.insecureAPI.vfork): the child only execs or ends
    const pid_t pid = vfork();
    if (pid < 0) {
        failures.push_back(failed("vfork", errno));
        return std::nullopt;
    }
    if (pid == 0) {
        // NOLINTNEXTLINE(clang-analyzer-unix.Vfork): become_child makes only the calls that a vfork allows
        become_child(runner, redirects, default_signals, argv, envp, report->write.get());
    }
    report->write.reset();
    ChildFailure failure{};
    ssize_t got = 0;
    while ((got = read(report->read.get(), &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    if (got == 0) {
        return pid; // the exec closed the pipe
    }
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof failure)) {
        failures.push_back(failed(std::string("starting ") + argv[0] + ": " + failure.step, failure.error));
    } else {
        failures.push_back(std::string("starting ") + argv[0] + ": the child ended before it ran it");
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> unsupported(const Launch& launch)
{
    if (launch.output == Output::file_whose_close_fails && std::string_view(POLE_STRACE).empty()) {
        return POLE_STRACE_LACKING; // strace makes the close fail
    }
    return std::nullopt;
}

Result execute(const Launch& launch)
{
    Result result;
    std::vector<std::string>& failures = result.failures;
    // A child that ends without reading its input must not kill the test by SIGPIPE. Both
    // signals are ignored here so that a child can inherit that; it gets the default
    // disposition unless asked otherwise.
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        if (std::signal(signal, SIG_IGN) == SIG_ERR) {
            failures.push_back(failed("signal", errno));
        }
    }

    std::optional<Pipe> out =
        launch.output == Output::records ? make_record_pipe(failures) : make_pipe(failures);
    std::optional<Pipe> err = make_pipe(failures);
    const bool input_piped = launch.input == Input::data || launch.input == Input::silent_pipe;
    std::optional<Pipe> in = input_piped ? make_pipe(failures) : std::nullopt;
    const bool to_terminal = launch.output == Output::suspended_terminal;
    std::optional<Terminal> terminal = to_terminal ? suspended_terminal(failures) : std::nullopt;
    const bool to_file =
        launch.output == Output::file_whose_close_fails || launch.output == Output::file_size_limit;
    std::optional<TemporaryDirectory> directory;
    std::filesystem::path file;
    Fd file_fd;
    if (to_file) {
        directory.emplace();
        if (directory->path().empty()) {
            failures.emplace_back("no temporary directory could be made");
            return result;
        }
        file = directory->path() / "stdout";
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg,hicpp-vararg): open(2) is variadic
        file_fd = Fd(open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (file_fd.get() < 0) {
            const int error = errno;
            failures.push_back(failed("cannot make " + file.string(), error));
            return result;
        }
    }
    if (!out || !err || (input_piped && !in) || (to_terminal && !terminal)) {
        return result;
    }

    std::vector<Redirect> redirects;
    switch (launch.input) {
    case Input::null_device:
        redirects.push_back({STDIN_FILENO, -1, "/dev/null", O_RDONLY});
        break;
    case Input::closed:
        redirects.push_back({STDIN_FILENO});
        break;
    case Input::data:
    case Input::silent_pipe:
        redirects.push_back({STDIN_FILENO, in->read.get()});
        break;
    }
    switch (launch.output) {
    case Output::pipe:
    case Output::reader_gone:
    case Output::records:
        redirects.push_back({STDOUT_FILENO, out->write.get()});
        break;
    case Output::full_device:
        redirects.push_back({STDOUT_FILENO, -1, "/dev/full", O_WRONLY});
        break;
    case Output::closed:
        redirects.push_back({STDOUT_FILENO});
        break;
    case Output::suspended_terminal:
        redirects.push_back({STDOUT_FILENO, terminal->slave.get()});
        break;
    case Output::file_whose_close_fails:
    case Output::file_size_limit:
        redirects.push_back({STDOUT_FILENO, file_fd.get()});
        break;
    }
    redirects.push_back({STDERR_FILENO, err->write.get()});
    if (launch.output == Output::reader_gone || to_file) {
        out->read.reset();
    }

    std::vector<std::string> environment = environment_of(launch);
    // The build's program runs through the emulator where there is one (none where this
    // machine runs it itself), and only the emulated program may load the library preloaded
    // into it: the emulator's own loader would refuse a library of another processor on stderr.
    std::vector<std::string> program;
    if (launch.path == program_under_test()) {
        program = POLE_EMULATOR;
    }
    if (!program.empty()) {
        if (std::optional<std::string> preload = take_preload(environment)) {
            program.insert(program.end(), {POLE_EMULATOR_VARIABLE_OPTION, std::move(*preload)});
        }
    }
    program.push_back(launch.path);
    program.insert(program.end(), launch.args.begin(), launch.args.end());

    std::vector<std::string> args;
    if (launch.output == Output::file_size_limit) {
        // The limit that `ulimit -f` sets for any command, then the program in its place.
        args = {"/bin/sh", "-c", "ulimit -f 0 && exec \"$@\"", "sh"};
    }
    if (launch.output == Output::file_whose_close_fails) {
        // -P limits the tracing, and so the failure, to calls on that file: closing the
        // libraries that the loader opens still succeeds.
        // -DD makes strace the program's grandchild, so that the program stays the runner's own
        // child and dies with it: the tracee of a strace that is killed runs on, and a strace
        // that has nothing left to trace ends. Its process group is its own, so that the
        // program's, once the program has ended, holds only what the program left running.
        args = {POLE_STRACE, "-DD", "-o", "/dev/null", "-P", file.string()};
        args.insert(args.end(), {"-e", "trace=close", "-e", "inject=close:error=EIO"});
        // A library preloaded into the program is for the program alone: strace may be
        // built for another architecture, whose loader would complain on stderr.
        if (std::optional<std::string> preload = take_preload(environment)) {
            args.insert(args.end(), {"-E", std::move(*preload)});
        }
        args.emplace_back("--");
    }
    args.insert(args.end(), program.begin(), program.end());
    std::vector<char*> argv = pointers_to(args);
    std::vector<char*> envp = pointers_to(environment);

    const Clock::time_point deadline = Clock::now() + launch.deadline;
    const std::optional<pid_t> spawned =
        spawn(redirects, !launch.signal_ignored, argv.data(), envp.data(), failures);
    out->write.reset();
    err->write.reset();
    if (in) {
        in->read.reset();
    }
    if (!spawned) {
        return result;
    }
    const pid_t pid = *spawned;

    if (launch.input == Input::data) {
        // Far less than a pipe holds, so this cannot block; a child that is gone already
        // only makes it fail with EPIPE.
        const ssize_t written = write(in->write.get(), launch.input_data.data(), launch.input_data.size());
        if (written != static_cast<ssize_t>(launch.input_data.size()) && errno != EPIPE) {
            failures.push_back(failed("writing the child's input", errno));
        }
        in->write.reset();
    }

    std::vector<Stream> streams{{err->read.get(), &result.err, nullptr}};
    if (out->read.get() >= 0) {
        const bool records = launch.output == Output::records;
        streams.push_back({out->read.get(), &result.out, records ? &result.records : nullptr});
    }
    // Through syscall(2): the cross compilers' glibc 2.36 declares pidfd_open without the C
    // linkage that C++ needs.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg,hicpp-vararg): syscall(2) is variadic
    Child child{pid, Fd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)))};
    if (child.ended.get() < 0) {
        failures.push_back(failed("pidfd_open", errno));
    } else if (!follow(streams, child, launch.path, deadline, failures)) {
        result.killed = true;
        failures.push_back(launch.path + " did not finish within " + std::to_string(launch.deadline.count()) +
                           " ms and was killed");
    }
    if (!child.reaped) {
        // Before the reap, which frees the group's id.
        kill(-pid, SIGKILL);
        while (waitpid(pid, &child.status, 0) < 0 && errno == EINTR) {
        }
    }
    if (WIFEXITED(child.status)) {
        result.status = WEXITSTATUS(child.status);
    } else if (WIFSIGNALED(child.status)) {
        result.signal = WTERMSIG(child.status);
    }
    if (to_file) {
        result.out = contents_of(file);
    }
    return result;
}

} // namespace runner
