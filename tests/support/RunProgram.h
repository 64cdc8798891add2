#pragma once
#include <fcntl.h>
#include <grp.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string output; // what it wrote to stdout
    std::string errors; // what it wrote to stderr, when asked to keep it
};

// Runs argv[0] (a path) with exactly the environment `env` ("NAME=value"),
// optionally as another user (needs root), and waits for it to end. Its
// stderr goes to the test's own, or into the result with keepErrors.
inline ProgramResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                std::optional<uid_t> asUser = std::nullopt, bool keepErrors = false)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // A file, not a second pipe: read once the program has ended, it can
    // never hold the program up.
    const int errorFd = keepErrors ? ::memfd_create("stderr", MFD_CLOEXEC) : -1;
    if (keepErrors && errorFd < 0)
        throw std::runtime_error("memfd_create failed");
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        if (keepErrors)
            ::dup2(errorFd, STDERR_FILENO);
        if (asUser && (::setgroups(0, nullptr) != 0 || ::setgid(*asUser) != 0 || ::setuid(*asUser) != 0))
            ::_exit(126);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ProgramResult result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (keepErrors) {
        for (ssize_t n; (n = ::pread(errorFd, buffer, sizeof buffer, off_t(result.errors.size()))) > 0;)
            result.errors.append(buffer, static_cast<std::size_t>(n));
        ::close(errorFd);
    }
    return result;
}

} // namespace testing_support
