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

// Every signal whose default action ends the process and that a handler can
// catch, the real-time ones included (their numbers are known only at run
// time). SIGXFSZ is not among them: it is ignored during the write, so that
// a file-size limit makes the write fail with a message instead.
template <typename F>
void ForEachCleanupSignal(F&& f)
{
    for (int s : {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
                  SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSYS})
        f(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        f(s);
}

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
        ForEachCleanupSignal([&](int s) { sigaddset(&set, s); });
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
        ForEachCleanupSignal([&](int s) {
            struct sigaction action {};
            action.sa_handler = RemoveTemporaryAndDie;
            sigemptyset(&action.sa_mask);
            ::sigaction(s, &action, &previous_[s]);
            // A signal the caller chose to ignore stays ignored.
            if (previous_[s].sa_handler == SIG_IGN)
                ::sigaction(s, &previous_[s], nullptr);
        });
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &previous_[SIGXFSZ]);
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
        ForEachCleanupSignal([&](int s) { ::sigaction(s, &previous_[s], nullptr); });
        ::sigaction(SIGXFSZ, &previous_[SIGXFSZ], nullptr);
    }

    std::string path_;
    int fd_ = -1;
    std::array<struct sigaction, NSIG> previous_{}; // by signal number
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

// What is known of the file a write replaces.
struct Replaced {
    bool exists = false;
    struct stat status {};
};

// Refuses a target that must not be replaced. A symbolic link is replaced
// by the new file and what it points to is left alone (following it would
// let a planted link overwrite any file the user can write), so it counts
// as no file at all.
imaging::Status CheckTarget(const std::string& target, Replaced& replaced)
{
    if (::lstat(target.c_str(), &replaced.status) != 0)
        return errno == ENOENT ? imaging::Status::Ok() : Failure("cannot write");
    const mode_t mode = replaced.status.st_mode;
    if (S_ISLNK(mode))
        return imaging::Status::Ok();
    if (S_ISDIR(mode))
        return imaging::Status::Error("is a folder");
    if (!S_ISREG(mode))
        return imaging::Status::Error("is not a regular file");
    if ((mode & S_IWUSR) == 0)
        return imaging::Status::Error("is read-only");
    replaced.exists = true;
    return imaging::Status::Ok();
}

// Gives the new file the replaced one's owner and group where the system
// permits it: root keeps both; a user keeps the group when a member of it.
// Otherwise the file is the writer's, as any new file would be.
void KeepOwnerAndGroup(int fd, const struct stat& old)
{
    if (old.st_uid == ::geteuid() && old.st_gid == ::getegid())
        return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

} // namespace

imaging::Status WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes)
{
    Replaced replaced;
    if (imaging::Status check = CheckTarget(target, replaced); !check)
        return check;
    const mode_t mode = replaced.exists ? (replaced.status.st_mode & 07777) : DefaultFileMode();

    TemporaryFile temporary(FolderOf(target));
    if (!temporary.created())
        return Failure("cannot create a file in its folder");
    if (!WriteAll(temporary.fd(), bytes))
        return Failure("cannot write");
    if (replaced.exists)
        KeepOwnerAndGroup(temporary.fd(), replaced.status);
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(temporary.fd(), mode) != 0)
        return Failure("cannot set permissions");
    if (replaced.exists && ::fsync(temporary.fd()) != 0)
        return Failure("cannot flush to disk");
    if (!temporary.Close())
        return Failure("cannot write");
    if (!temporary.RenameTo(target))
        return Failure("cannot replace");
    return imaging::Status::Ok();
}

} // namespace converter
