#include "converter/AtomicWrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "system/NameTaken.h"
#include "system/WholeFile.h"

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

// The new file, from creation to its rename over the target (see
// sys::WholeFile). A signal that ends the process meanwhile removes it when
// it has a name; without one, nothing is left of it anyway. SIGXFSZ is
// ignored the while, so that a file-size limit fails the write instead.
class NewFile {
public:
    explicit NewFile(const std::string& target)
    {
        const SignalsBlocked blocked;
        error_ = file_.emplace().Create(target);
        if (error_ != 0)
            return;
        if (!file_->HiddenPath().empty()) {
            g_temporaryPath = file_->HiddenPath().c_str();
            ForEachCleanupSignal([&](int s) {
                struct sigaction action {};
                action.sa_handler = RemoveTemporaryAndDie;
                sigemptyset(&action.sa_mask);
                ::sigaction(s, &action, &previous_[s]);
                // A signal the caller chose to ignore stays ignored.
                if (previous_[s].sa_handler == SIG_IGN)
                    ::sigaction(s, &previous_[s], nullptr);
            });
        }
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &previous_[SIGXFSZ]);
        watching_ = true;
    }

    // The file and its hidden name, if it has one, go with the handler.
    ~NewFile()
    {
        const SignalsBlocked blocked;
        file_.reset();
        Unwatch();
    }

    int error() const { return error_; }
    sys::WholeFile& file() { return *file_; }

    int Replace() { return Place(&sys::WholeFile::Replace); }
    int PlaceNew() { return Place(&sys::WholeFile::PlaceNew); }

private:
    int Place(int (sys::WholeFile::*place)())
    {
        const SignalsBlocked blocked;
        const int error = ((*file_).*place)();
        Unwatch();
        return error;
    }

    void Unwatch()
    {
        if (!watching_)
            return;
        watching_ = false;
        if (g_temporaryPath) {
            g_temporaryPath = nullptr;
            ForEachCleanupSignal([&](int s) { ::sigaction(s, &previous_[s], nullptr); });
        }
        ::sigaction(SIGXFSZ, &previous_[SIGXFSZ], nullptr);
    }

    std::optional<sys::WholeFile> file_;
    int error_ = 0;
    bool watching_ = false;
    std::array<struct sigaction, NSIG> previous_{}; // by signal number
};

imaging::Status SystemFailure(imaging::Failure what, int error = errno)
{
    return imaging::Status::Error(what, {std::to_string(error)});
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
        return errno == ENOENT ? imaging::Status::Ok() : SystemFailure(imaging::Failure::CannotWrite);
    const mode_t mode = replaced.status.st_mode;
    if (S_ISLNK(mode))
        return imaging::Status::Ok();
    if (S_ISDIR(mode))
        return imaging::Status::Error(imaging::Failure::IsAFolder);
    if (!S_ISREG(mode))
        return imaging::Status::Error(imaging::Failure::NotARegularFile);
    if ((mode & S_IWUSR) == 0)
        return imaging::Status::Error(imaging::Failure::IsReadOnly);
    replaced.exists = true;
    return imaging::Status::Ok();
}

imaging::Status NotReplaced() { return imaging::Status::Error(imaging::Failure::NotReplaced); }

} // namespace

imaging::Status WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes, Placement placement,
                                    const struct stat* times)
{
    const bool newOnly = placement == Placement::NewFileOnly;
    if (newOnly && sys::NameTakenForNewFile(target))
        return NotReplaced();
    Replaced replaced;
    if (imaging::Status check = CheckTarget(target, replaced); !check)
        return check;
    const mode_t mode = replaced.exists && !newOnly ? (replaced.status.st_mode & 07777) : sys::NewFileMode();

    NewFile temporary(target);
    if (temporary.error() != 0)
        return SystemFailure(imaging::Failure::CannotCreateFile, temporary.error());
    sys::WholeFile& file = temporary.file();
    if (const int error = file.Write(bytes); error != 0)
        return SystemFailure(imaging::Failure::CannotWrite, error);
    // Root keeps the owner and group of a user's photo; a user keeps a
    // group of theirs. Otherwise the file is the writer's, as any new file.
    if (replaced.exists && !newOnly)
        (void)file.TakeOwnerOf(replaced.status);
    if (const int error = file.SetMode(mode); error != 0)
        return SystemFailure(imaging::Failure::CannotSetPermissions, error);
    if (times)
        if (const int error = file.SetTimesOf(*times); error != 0)
            return SystemFailure(imaging::Failure::CannotSetDate, error);
    if (newOnly) {
        const int error = temporary.PlaceNew();
        if (error == EEXIST)
            return NotReplaced();
        if (error != 0)
            return SystemFailure(imaging::Failure::CannotPlace, error);
    } else if (const int error = temporary.Replace(); error != 0) {
        return SystemFailure(imaging::Failure::CannotReplace, error);
    }
    return imaging::Status::Ok();
}

} // namespace converter
