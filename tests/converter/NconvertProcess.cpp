#include "NconvertProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "support/UnnamedFilesRefused.h"

namespace converter::test {
namespace {

constexpr uid_t kNobody = 65534;

// The converter where "nobody" can run it: a copy in a folder of its own
// that every user may enter, made once, for a build that sits in a folder
// other users cannot enter (a clone under a private folder, say).
class ConverterForOtherUsers {
public:
    ConverterForOtherUsers()
    {
        namespace fs = std::filesystem;
        std::string folder = (fs::temp_directory_path() / "nconvert-XXXXXX").string();
        if (!::mkdtemp(folder.data()) || ::chmod(folder.c_str(), 0755) != 0)
            throw std::runtime_error("cannot make a folder for the converter");
        folder_ = folder;
        path_ = folder + "/nconvert";
        fs::copy_file(TAVELUNE_BIN_DIR "/nconvert", path_);
        fs::permissions(path_, fs::perms(0755));
    }
    ~ConverterForOtherUsers()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

const std::string& ConverterPath(const RunLimits& limits)
{
    static const std::string built = TAVELUNE_BIN_DIR "/nconvert";
    if (!limits.unprivileged || ::geteuid() != 0)
        return built;
    static const ConverterForOtherUsers copy;
    return copy.path();
}

[[noreturn]] void ExecChild(const std::string& program, const std::vector<std::string>& arguments,
                            const RunLimits& limits, int out, int err)
{
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::umask(static_cast<mode_t>(limits.umask));
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (limits.fileSizeLimit != RLIM_INFINITY) {
        const rlimit size{limits.fileSizeLimit, limits.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &size);
    }
    if (limits.addressSpaceLimit != RLIM_INFINITY) {
        const rlimit memory{limits.addressSpaceLimit, limits.addressSpaceLimit};
        ::setrlimit(RLIMIT_AS, &memory);
    }
    ::signal(SIGXFSZ, limits.ignoreFileSizeSignal ? SIG_IGN : SIG_DFL);
    if (limits.signalAtFirstWrite != 0 && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
        ::_exit(125);
    if (limits.unprivileged && ::geteuid() == 0) {
        const gid_t groups[] = {limits.sharedGroup};
        if (::setgroups(limits.sharedGroup != 0 ? 1 : 0, groups) != 0 || ::setgid(kNobody) != 0 ||
            ::setuid(kNobody) != 0)
            ::_exit(126);
    }

    if (limits.refuseUnnamedFiles && !testing_support::RefuseUnnamedFiles())
        ::_exit(124);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// Reads both pipes to their end, whichever the child fills first.
void Drain(int out, int err, RunResult& result)
{
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// Follows the traced child from its exec, system call by system call, until
// it enters its first write to a file; sends `signal` then and lets it go.
// The signal is pending while the write runs and is taken as it returns,
// with the temporary file written and not yet renamed. False, with the
// wait status in `status`, when the child ended before that.
bool SignalAtFirstWrite(pid_t pid, int signal, int& status)
{
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
        return false; // did not get as far as the exec
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int pass = 0; // a signal of the child's own, handed back to it
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass)));
        if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
            return false;
        pass = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pass = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info call{};
        ::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof call), &call);
        if (call.op == PTRACE_SYSCALL_INFO_ENTRY && call.entry.nr == SYS_write && call.entry.args[0] > 2) {
            ::kill(pid, signal);
            ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
            return true;
        }
    }
}

} // namespace

RunResult RunNconvert(const std::vector<std::string>& arguments, const RunLimits& limits)
{
    const std::string& program = ConverterPath(limits);
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0)
        ExecChild(program, arguments, limits, out[1], err[1]);
    ::close(out[1]);
    ::close(err[1]);
    int status = 0;
    const bool ended = limits.signalAtFirstWrite != 0 && !SignalAtFirstWrite(pid, limits.signalAtFirstWrite, status);

    RunResult result;
    Drain(out[0], err[0], result);
    if (!ended)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

} // namespace converter::test
