#include "system/WholeFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>

#include "system/FlushFolder.h"
#include "system/PathParts.h"

namespace sys {

namespace {

// Where a folder lets us create files but not list them, it still lets us
// name them; only its own flush is out of reach then.
Descriptor OpenFolder(const std::string& folder, bool& flushable)
{
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    flushable = fd.fd() >= 0;
    if (fd.fd() < 0 && errno == EACCES)
        fd = Descriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return fd;
}

// An unnamed file is given its name through its entry in /proc.
bool CanNameUnnamedFiles()
{
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    return procMounted;
}

// What a file system that cannot make unnamed files answers.
bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

constexpr std::size_t kHiddenNameStart = 200;
constexpr std::size_t kHiddenNameLetters = 6;

// A hidden name for a new file beside `name`, which it starts with (cut so
// that the whole stays within the 255 bytes of a name), and six random
// letters or digits, new at each call.
std::string HiddenNameFor(const std::string& name)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kHiddenNameLetters];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
        // Enough to tell two tries apart; a name taken is tried again anyway.
        static unsigned counter = 0;
        const auto mix = static_cast<std::uint64_t>(::getpid()) * 1000003u + ++counter * 7919u +
            static_cast<std::uint64_t>(std::time(nullptr));
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>(mix >> (8 * i));
    }
    std::string hidden = "." + HiddenNameTargetOf(name) + ".";
    for (unsigned char byte : random)
        hidden += kLetters[byte % (sizeof kLetters - 1)];
    return hidden;
}

constexpr int kNameTries = 100;

} // namespace

std::string HiddenNameTarget(const std::string& entry)
{
    // "." + the target's start + "." + the letters.
    if (entry.size() < 3 + kHiddenNameLetters || entry[0] != '.')
        return {};
    const std::size_t dot = entry.size() - kHiddenNameLetters - 1;
    if (entry[dot] != '.' || !std::all_of(entry.begin() + dot + 1, entry.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c));
        }))
        return {};
    return entry.substr(1, dot - 1);
}

std::string HiddenNameTargetOf(const std::string& target) { return target.substr(0, kHiddenNameStart); }

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

WholeFile::~WholeFile()
{
    if (!hiddenName_.empty())
        ::unlinkat(folder_.fd(), hiddenName_.c_str(), 0);
}

int WholeFile::Create(const std::string& target)
{
    name_ = NameOf(target);
    const std::string folder = FolderOf(target);
    folder_ = OpenFolder(folder, folderFlushable_);
    if (folder_.fd() < 0)
        return errno;
    if (CanNameUnnamedFiles()) {
        file_ = Descriptor(::openat(folder_.fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (file_.fd() >= 0)
            return 0;
        if (!NoUnnamedFiles(errno))
            return errno;
    }
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const std::string hidden = HiddenNameFor(name_);
        file_ = Descriptor(
            ::openat(folder_.fd(), hidden.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file_.fd() >= 0) {
            hiddenName_ = hidden;
            hiddenPath_ = folder + "/" + hidden;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int WholeFile::Write(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(file_.fd(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return 0;
}

int WholeFile::CopyFrom(int source)
{
    for (;;) {
        const ssize_t n = ::copy_file_range(source, nullptr, file_.fd(), nullptr, 1 << 20, 0);
        if (n == 0)
            return 0;
        if (n > 0 || errno == EINTR)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
        break;
    }
    // Where the kernel cannot copy between these two files, by hand.
    std::uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(source, buffer, sizeof buffer);
        if (n == 0)
            return 0;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (const int error = Write({buffer, static_cast<std::size_t>(n)}); error != 0)
            return error;
    }
}

bool WholeFile::TakeOwnerOf(const struct stat& old)
{
    // A new file in a set-group-id folder takes the folder's group.
    struct stat now {};
    if (::fstat(file_.fd(), &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid)
        return true;
    if (::fchown(file_.fd(), old.st_uid, old.st_gid) == 0)
        return true;
    // A user cannot give a file away, but keeps a group of theirs.
    if (::fchown(file_.fd(), static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM)
        return false;
    return old.st_uid == ::geteuid();
}

int WholeFile::SetMode(mode_t mode)
{
    if (::fchmod(file_.fd(), mode) == 0)
        return 0;
    // A disk that keeps no permission bits (FAT through FUSE) has none to set.
    return errno == ENOSYS || errno == EOPNOTSUPP ? 0 : errno;
}

int WholeFile::SetTimesOf(const struct stat& old)
{
    const struct timespec times[2] = {old.st_atim, old.st_mtim};
    return ::futimens(file_.fd(), times) == 0 ? 0 : errno;
}

int WholeFile::LinkUnnamedAs(const std::string& name) const
{
    const std::string entry = "/proc/self/fd/" + std::to_string(file_.fd());
    if (::linkat(AT_FDCWD, entry.c_str(), folder_.fd(), name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno;
}

int WholeFile::GiveHiddenName()
{
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const std::string hidden = HiddenNameFor(name_);
        const int error = LinkUnnamedAs(hidden);
        if (error == 0) {
            hiddenName_ = hidden;
            return 0;
        }
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

int WholeFile::FlushFolder() const { return folderFlushable_ ? sys::FlushFolder(folder_.fd()) : 0; }

void WholeFile::Placed()
{
    hiddenName_.clear();
    hiddenPath_.clear();
}

int WholeFile::Replace()
{
    if (::fsync(file_.fd()) != 0)
        return errno;
    if (hiddenName_.empty()) {
        // Straight at its name when nothing has it yet; otherwise through a
        // name of its own, given only now, for the rename.
        const int error = LinkUnnamedAs(name_);
        if (error == 0)
            return FlushFolder();
        if (error != EEXIST)
            return error;
        if (const int hidden = GiveHiddenName(); hidden != 0)
            return hidden;
    }
    if (::renameat(folder_.fd(), hiddenName_.c_str(), folder_.fd(), name_.c_str()) != 0)
        return errno;
    Placed();
    return FlushFolder();
}

int WholeFile::PlaceNew()
{
    if (::fsync(file_.fd()) != 0)
        return errno;
    if (hiddenName_.empty()) {
        const int error = LinkUnnamedAs(name_);
        if (error == 0)
            return FlushFolder();
        if (error != EEXIST || !EmptyFileAt(name_))
            return error;
        if (const int hidden = GiveHiddenName(); hidden != 0)
            return hidden;
        return RenameOverEmptyFile(std::nullopt);
    }
    if (::renameat2(folder_.fd(), hiddenName_.c_str(), folder_.fd(), name_.c_str(), RENAME_NOREPLACE) == 0) {
        Placed();
        return FlushFolder();
    }
    if (errno == EEXIST)
        return EmptyFileAt(name_) ? RenameOverEmptyFile(std::nullopt) : EEXIST;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a second name, which link refuses
    // to give where one exists, then the first one goes.
    if (::linkat(folder_.fd(), hiddenName_.c_str(), folder_.fd(), name_.c_str(), 0) == 0) {
        ::unlinkat(folder_.fd(), hiddenName_.c_str(), 0);
        Placed();
        return FlushFolder();
    }
    if (errno == EEXIST)
        return EmptyFileAt(name_) ? RenameOverEmptyFile(std::nullopt) : EEXIST;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        return errno;
    return PlaceOverPlaceholder();
}

// Without hard links nor a rename that refuses to replace (FAT and exFAT
// through FUSE), the name is taken first by an empty file of our own, made
// with O_EXCL, which only a name still free allows; the whole file is then
// renamed over it. A power cut in between leaves that empty file, which
// holds nothing and is taken over by the next placement; a rename that fails
// takes it away again, so that the name is as free as it was.
int WholeFile::PlaceOverPlaceholder()
{
    const Descriptor placeholder(
        ::openat(folder_.fd(), name_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (placeholder.fd() < 0)
        return errno == EEXIST && EmptyFileAt(name_) ? RenameOverEmptyFile(std::nullopt) : errno;
    struct stat own {};
    if (::fstat(placeholder.fd(), &own) != 0)
        return errno;
    const int error = RenameOverEmptyFile(own.st_ino);
    if (error != 0 && !hiddenName_.empty() && EmptyFileAt(name_, own.st_ino))
        ::unlinkat(folder_.fd(), name_.c_str(), 0);
    return error;
}

bool WholeFile::EmptyFileAt(const std::string& name, std::optional<ino_t> inode) const
{
    struct stat info {};
    return ::fstatat(folder_.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_size == 0 && (!inode || info.st_ino == *inode);
}

int WholeFile::RenameOverEmptyFile(std::optional<ino_t> placeholder)
{
    // Looked at again just before the rename: what took the name meanwhile
    // is not replaced.
    struct stat info {};
    if (::fstatat(folder_.fd(), name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISREG(info.st_mode) || info.st_size != 0 || (placeholder && info.st_ino != *placeholder))
        return EEXIST;
    if (::renameat(folder_.fd(), hiddenName_.c_str(), folder_.fd(), name_.c_str()) != 0)
        return errno;
    Placed();
    return FlushFolder();
}

} // namespace sys
