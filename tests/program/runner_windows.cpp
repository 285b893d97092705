// The runner for Windows programs, as Wine runs them. The child's standard streams are files
// in a directory of the run's own, read once the child has exited: Wine's helper processes
// may keep an inherited pipe open long after the program is gone.
#include "runner.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <utility>

#include <windows.h>

namespace runner {
namespace {

// A handle that is closed when it goes out of scope.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept
    {
        reset();
        handle_ = std::exchange(other.handle_, nullptr);
        return *this;
    }
    ~Handle() { reset(); }
    [[nodiscard]] HANDLE get() const { return handle_; }
    void reset()
    {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
        }
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

bool under_wine()
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool write_file(const std::filesystem::path& path, const std::string& text,
                std::vector<std::string>& failures)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) {
        failures.push_back("cannot write " + path.string());
        return false;
    }
    return true;
}

// A failure of Wine's own, on stderr, which shows where the test fails, and in the file that
// POLE_WINE_LOG names on the host, where there is one.
void note_wines_failure(const std::string& what)
{
    (void)std::fprintf(stderr, "%s\n", what.c_str());
    if (const char* log = std::getenv("POLE_WINE_LOG")) {
        std::ofstream(std::string("Z:") + log, std::ios::app) << what << '\n';
    }
}

// A pipe whose ends the child may both inherit.
bool make_pipe(Handle& reader, Handle& writer, std::vector<std::string>& failures)
{
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (CreatePipe(&read_end, &write_end, &attributes, 0) == 0) {
        failures.push_back("CreatePipe: error " + std::to_string(GetLastError()));
        return false;
    }
    reader = Handle(read_end);
    writer = Handle(write_end);
    return true;
}

// A handle that the child inherits.
Handle inheritable(const std::string& path, DWORD access, DWORD creation, std::vector<std::string>& failures)
{
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
    Handle handle(CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, creation,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.get() == nullptr) {
        const DWORD error = GetLastError(); // before the message's strings can change it
        failures.push_back("CreateFile " + path + ": error " + std::to_string(error));
    }
    return handle;
}

// The command line from which the C runtime's parsing gives back exactly these arguments.
std::string command_line(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty()) {
            line += ' ';
        }
        if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
            line += arg;
            continue;
        }
        line += '"';
        std::size_t backslashes = 0;
        for (const char c : arg) {
            if (c == '\\') {
                backslashes++;
                continue;
            }
            // Backslashes double only before a quote, which itself is escaped.
            line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(2 * backslashes, '\\');
        line += '"';
    }
    return line;
}

// The child's environment block: this process's own variables (or none), each of the
// launch's in place of any of the same name.
std::string environment_block(const Launch& launch)
{
    std::vector<std::string> variables;
    if (!launch.empty_environment) {
        char* strings = GetEnvironmentStringsA();
        for (const char* variable = strings; *variable != '\0'; variable += std::strlen(variable) + 1) {
            variables.emplace_back(variable);
        }
        FreeEnvironmentStringsA(strings);
    }
    override_variables(variables, launch.environment);
    std::string block;
    for (const std::string& variable : variables) {
        block += variable;
        block += '\0';
    }
    block += '\0';
    if (variables.empty()) {
        block += '\0'; // an empty block still ends in two
    }
    return block;
}

// A job whose processes end when its last handle closes: when the runner closes it, or when
// the runner's process ends however it ends, killed by CTest's time limit too, which ends only
// the process that CTest started. What a process of the job starts is in the job too.
Handle job_killed_on_close(std::vector<std::string>& failures)
{
    Handle job(CreateJobObjectA(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job.get() == nullptr ||
        SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits) == 0) {
        failures.push_back("a job that ends its processes with it: error " + std::to_string(GetLastError()));
        job.reset();
    }
    return job;
}

// Starts the command line of args, the launch's environment and the streams given, in the
// run's directory and in the job, before it runs a single instruction; false, with the failure
// said, where it cannot.
bool start(const std::vector<std::string>& args, const Launch& launch, const std::filesystem::path& directory,
           const Handle& in, const Handle& out, const Handle& err, const Handle& job,
           PROCESS_INFORMATION& process, std::vector<std::string>& failures)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.get();
    startup.hStdOutput = out.get();
    startup.hStdError = err.get();
    std::string line = command_line(args);
    std::string environment = environment_block(launch);
    const std::string current_directory = directory.string();
    // Wine fails a start with ERROR_INTERNAL_ERROR where the new process cannot map the shared
    // user data (c0000018), before the program ran at all: only that is tried again, and
    // said where Wine's failures are noted (tests/wine/wine_run.sh).
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 1; attempt <= 3; attempt++) {
        if (CreateProcessA(args[0].c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                           environment.data(), current_directory.c_str(), &startup, &process) != 0) {
            if (AssignProcessToJobObject(job.get(), process.hProcess) != 0 &&
                ResumeThread(process.hThread) != static_cast<DWORD>(-1)) {
                return true;
            }
            error = GetLastError();
            TerminateProcess(process.hProcess, 1);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
            failures.push_back("putting " + args[0] + " into its job: error " + std::to_string(error));
            return false;
        }
        error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR) {
            break;
        }
        note_wines_failure("Wine did not start " + args[0] + " (ERROR_INTERNAL_ERROR, attempt " +
                           std::to_string(attempt) + ")");
    }
    failures.push_back("CreateProcess " + args[0] + ": error " + std::to_string(error));
    return false;
}

} // namespace

std::optional<std::string> unsupported(const Launch& launch)
{
    switch (launch.output) {
    case Output::closed:
        return "Wine may reuse the descriptor of a closed stdout for a file of its own";
    case Output::suspended_terminal:
        return "a Windows console has no non-blocking writes to fail";
    case Output::file_whose_close_fails:
        return "strace cannot make a Windows program's close fail";
    case Output::file_size_limit:
        return "Windows has no limit on the size of a file";
    case Output::records:
        return "Windows has no socket that keeps each write apart as a record";
    case Output::full_device:
        if (!under_wine()) {
            return "Windows has no full device; Wine has the host's /dev/full";
        }
        break;
    case Output::pipe:
    case Output::reader_gone:
        break;
    }
    return std::nullopt;
}

Result execute(const Launch& launch)
{
    Result result;
    std::vector<std::string>& failures = result.failures;
    if (const std::optional<std::string> why = unsupported(launch)) {
        failures.push_back("cannot run this launch here: " + *why);
        return result;
    }
    // The standard streams' files, and for a fixed second the file that libfaketime reads.
    const TemporaryDirectory directory;
    if (directory.path().empty()) {
        failures.emplace_back("no temporary directory could be made");
        return result;
    }
    const std::filesystem::path in_path = directory.path() / "stdin";
    const std::filesystem::path out_path = directory.path() / "stdout";
    const std::filesystem::path err_path = directory.path() / "stderr";
    if (launch.second &&
        !write_file(directory.path() / "faketime", std::to_string(*launch.second), failures)) {
        return result;
    }

    Handle in;
    Handle in_writer; // held open, and silent, until the child has ended
    switch (launch.input) {
    case Input::null_device:
        in = inheritable("NUL", GENERIC_READ, OPEN_EXISTING, failures);
        break;
    case Input::data:
        if (!write_file(in_path, launch.input_data, failures)) {
            return result;
        }
        in = inheritable(in_path.string(), GENERIC_READ, OPEN_EXISTING, failures);
        break;
    case Input::silent_pipe:
        if (!make_pipe(in, in_writer, failures)) {
            return result;
        }
        SetHandleInformation(in_writer.get(), HANDLE_FLAG_INHERIT, 0);
        break;
    case Input::closed:
        break;
    }
    Handle out;
    if (launch.output == Output::full_device) {
        out = inheritable("Z:\\dev\\full", GENERIC_WRITE, OPEN_EXISTING, failures);
    } else if (launch.output == Output::reader_gone) {
        Handle reader; // closed at once: nobody reads what the child writes
        if (!make_pipe(reader, out, failures)) {
            return result;
        }
    } else {
        out = inheritable(out_path.string(), GENERIC_WRITE, CREATE_ALWAYS, failures);
    }
    Handle err = inheritable(err_path.string(), GENERIC_WRITE, CREATE_ALWAYS, failures);
    if ((in.get() == nullptr && launch.input != Input::closed) || out.get() == nullptr ||
        err.get() == nullptr) {
        return result;
    }

    std::vector<std::string> args{launch.path};
    args.insert(args.end(), launch.args.begin(), launch.args.end());
    const Handle job = job_killed_on_close(failures);
    PROCESS_INFORMATION process{};
    if (job.get() == nullptr ||
        !start(args, launch, directory.path(), in, out, err, job, process, failures)) {
        return result;
    }
    const Handle child(process.hProcess);
    CloseHandle(process.hThread);
    in.reset();
    out.reset();
    err.reset();

    const auto milliseconds = static_cast<DWORD>(launch.deadline.count());
    if (WaitForSingleObject(child.get(), milliseconds) == WAIT_TIMEOUT) {
        TerminateJobObject(job.get(), 1);
        WaitForSingleObject(child.get(), INFINITE);
        result.killed = true;
        failures.push_back(launch.path + " did not finish within " + std::to_string(launch.deadline.count()) +
                           " ms and was killed");
    }
    DWORD status = 0;
    GetExitCodeProcess(child.get(), &status);
    if (!result.killed) {
        result.status = static_cast<int>(status);
    }
    if (launch.output == Output::pipe) {
        result.out = contents_of(out_path);
    }
    result.err = contents_of(err_path);
    return result;
}

} // namespace runner
