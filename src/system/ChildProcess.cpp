#include "system/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "system/Descriptor.h"
#include "system/IdleThread.h"

extern char** environ;

namespace sys {

namespace {

constexpr std::size_t kErrorOutputLimit = 4096;

// posix_spawn's attributes and file actions, released on every way out.
struct SpawnSetup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    SpawnSetup()
    {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

} // namespace

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !reaped_)
        Reap();
    if (pidfd_ >= 0)
        ::close(pidfd_);
    if (errorFile_ >= 0)
        ::close(errorFile_);
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments, bool captureErrorOutput)
{
    SpawnSetup setup;
    if (captureErrorOutput) {
        errorFile_ = ::memfd_create("converter-stderr", MFD_CLOEXEC);
        if (errorFile_ < 0) {
            startError_ = errno;
            return false;
        }
        // The duplicate on descriptor 2 loses close-on-exec; the original
        // stays private to this program.
        posix_spawn_file_actions_adddup2(&setup.actions, errorFile_, STDERR_FILENO);
    }

    // Through duplicates above the numbers they take: a dup2 of a
    // descriptor onto its own number would leave it close-on-exec.
    std::vector<Descriptor> duplicates;
    for (std::size_t i = 0; i < passed_.size(); ++i) {
        const int number = kPassedDescriptor + static_cast<int>(i);
        duplicates.emplace_back(::fcntl(passed_[i], F_DUPFD_CLOEXEC, kPassedDescriptor + int(passed_.size())));
        if (duplicates.back().fd() < 0) {
            startError_ = errno;
            return false;
        }
        posix_spawn_file_actions_adddup2(&setup.actions, duplicates.back().fd(), number);
    }

    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // posix_spawn has no attribute for the nice value, and refuses
    // SCHED_IDLE as a policy; on Linux both belong to a thread, and the
    // child takes them from the thread that starts it: the program's idle
    // thread starts it, and this thread keeps its own priority.
    pid_t pid = -1;
    int result = 0;
    RunOnIdleThread([&] {
        result = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    });
    if (result != 0) {
        startError_ = result;
        return false;
    }
    pid_ = pid;
    // Through syscall(): this C library's declaration of pidfd_open lacks C
    // linkage in C++.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    return true;
}

bool ChildProcess::WaitFor(int timeoutMs)
{
    if (reaped_ || pid_ <= 0)
        return reaped_;
    if (pidfd_ < 0) {
        // Kernels before 5.3 have no process descriptors: wait for the end.
        Reap();
        return true;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ended{pidfd_, POLLIN, 0};
        const int ready = ::poll(&ended, 1, static_cast<int>(left > 0 ? left : 0));
        if (ready > 0) {
            Reap();
            return true;
        }
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

void ChildProcess::Reap()
{
    int status = 0;
    pid_t done;
    do
        done = ::waitpid(pid_, &status, 0);
    while (done < 0 && errno == EINTR);
    // Either way the child is gone; without a status (it was reaped
    // elsewhere) it counts as ended by no known exit code.
    reaped_ = true;
    if (done == pid_)
        Record(status);
}

bool ChildProcess::ReapIfEnded()
{
    if (reaped_ || pid_ <= 0)
        return reaped_;
    int status = 0;
    pid_t done;
    do
        done = ::waitpid(pid_, &status, WNOHANG);
    while (done < 0 && errno == EINTR);
    if (done == 0)
        return false;
    reaped_ = true;
    if (done == pid_)
        Record(status);
    return true;
}

void ChildProcess::WaitForEnd()
{
    if (pid_ > 0 && !reaped_)
        Reap();
}

void ChildProcess::Record(int status)
{
    if (WIFEXITED(status))
        exitCode_ = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        termSignal_ = WTERMSIG(status);
}

std::string ChildProcess::PassedFolderPath(int index)
{
    return "/proc/self/fd/" + std::to_string(kPassedDescriptor + index) + "/";
}

std::string ChildProcess::ErrorOutput() const
{
    if (errorFile_ < 0 || !reaped_)
        return {};
    std::string text(kErrorOutputLimit, '\0');
    const ssize_t n = ::pread(errorFile_, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

} // namespace sys
