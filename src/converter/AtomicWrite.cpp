#include "converter/AtomicWrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace converter {
namespace {

constexpr std::array kCleanupSignals{SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

// The temporary file a signal handler must remove; null outside a write.
const char* volatile g_temporaryPath = nullptr;

extern "C" void RemoveTemporaryAndDie(int signal)
{
    if (const char* path = g_temporaryPath)
        ::unlink(path);
    ::signal(signal, SIG_DFL);
    ::raise(signal); // delivered, with the default action, when this returns
}

// Blocks the cleanup signals for its lifetime, so that the temporary file
// and its registration come and go together.
class SignalsBlocked {
public:
    SignalsBlocked()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kCleanupSignals)
            sigaddset(&set, s);
        ::sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_;
};

// The temporary file, from creation to rename; removes it if not renamed.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& folder) : path_(folder + "/.nconvert-XXXXXX")
    {
        const SignalsBlocked blocked;
        fd_ = ::mkstemp(path_.data());
        if (fd_ < 0)
            return;
        g_temporaryPath = path_.c_str();
        for (std::size_t i = 0; i < kCleanupSignals.size(); ++i) {
            struct sigaction action {};
            action.sa_handler = RemoveTemporaryAndDie;
            sigemptyset(&action.sa_mask);
            ::sigaction(kCleanupSignals[i], &action, &previous_[i]);
            // A signal the caller chose to ignore stays ignored.
            if (previous_[i].sa_handler == SIG_IGN)
                ::sigaction(kCleanupSignals[i], &previous_[i], nullptr);
        }
    }

    ~TemporaryFile()
    {
        if (fd_ < 0 && !registered())
            return;
        const SignalsBlocked blocked;
        if (fd_ >= 0)
            ::close(fd_);
        if (registered())
            ::unlink(path_.c_str());
        Unregister();
    }

    bool created() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Closes the file, reporting a late write error.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

    // Renames the file over `target`; after success it is no longer ours.
    bool RenameTo(const std::string& target)
    {
        const SignalsBlocked blocked;
        if (::rename(path_.c_str(), target.c_str()) != 0)
            return false;
        Unregister();
        return true;
    }

private:
    bool registered() const { return g_temporaryPath == path_.c_str(); }

    void Unregister()
    {
        if (!registered())
            return;
        g_temporaryPath = nullptr;
        for (std::size_t i = 0; i < kCleanupSignals.size(); ++i)
            ::sigaction(kCleanupSignals[i], &previous_[i], nullptr);
    }

    std::string path_;
    int fd_ = -1;
    std::array<struct sigaction, kCleanupSignals.size()> previous_{};
};

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

imaging::Status Failure(const std::string& what) { return imaging::Status::Error(what + ": " + std::strerror(errno)); }

bool WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

mode_t DefaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

imaging::Status WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes)
{
    struct stat existing {};
    const bool replaces = ::stat(target.c_str(), &existing) == 0;
    if (!replaces && errno != ENOENT)
        return Failure("cannot write");
    if (replaces && S_ISDIR(existing.st_mode))
        return imaging::Status::Error("is a folder");
    const mode_t mode = replaces ? (existing.st_mode & 07777) : DefaultFileMode();

    TemporaryFile temporary(FolderOf(target));
    if (!temporary.created())
        return Failure("cannot create a file in its folder");
    if (!WriteAll(temporary.fd(), bytes))
        return Failure("cannot write");
    if (::fchmod(temporary.fd(), mode) != 0)
        return Failure("cannot set permissions");
    if (replaces && ::fsync(temporary.fd()) != 0)
        return Failure("cannot flush to disk");
    if (!temporary.Close())
        return Failure("cannot write");
    if (!temporary.RenameTo(target))
        return Failure("cannot replace");
    return imaging::Status::Ok();
}

} // namespace converter
