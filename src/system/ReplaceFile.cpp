#include "system/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "system/PathParts.h"

namespace sys {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason)
{
    throw std::runtime_error("Impossible d'écrire " + path + " : " + reason);
}

// The file a chain of symbolic links ends at (which may not exist yet).
std::string FollowLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> target(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || std::size_t(length) >= target.size())
            Fail(path, "lien symbolique illisible");
        const std::string next(target.data(), std::size_t(length));
        path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    Fail(path, "trop de liens symboliques");
}

mode_t DefaultMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The new file, from creation to its rename over the old one; removed if
// it never gets there.
class NewFile {
public:
    explicit NewFile(const std::string& target) : target_(target), path_(TemporaryTemplateBeside(target))
    {
        fd_ = ::mkstemp(path_.data());
        if (fd_ < 0)
            Fail(target_, std::strerror(errno));
    }
    ~NewFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!renamed_)
            ::unlink(path_.c_str());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    void TakeOwnerAndMode(const struct stat* old)
    {
        if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
            // Only the file's owner's own file may take its place.
            if (::fchown(fd_, old->st_uid, old->st_gid) != 0 && old->st_uid != ::geteuid())
                Fail(target_, "le fichier appartient à un autre utilisateur");
        }
        if (::fchmod(fd_, old ? (old->st_mode & 07777) : DefaultMode()) != 0)
            Fail(target_, std::strerror(errno));
    }

    void Write(const std::string& contents)
    {
        std::size_t done = 0;
        while (done < contents.size()) {
            const ssize_t n = ::write(fd_, contents.data() + done, contents.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                Fail(target_, std::strerror(n < 0 ? errno : ENOSPC));
            done += std::size_t(n);
        }
        if (::fsync(fd_) != 0)
            Fail(target_, std::strerror(errno));
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            Fail(target_, std::strerror(errno));
    }

    void RenameOverTarget()
    {
        if (::rename(path_.c_str(), target_.c_str()) != 0)
            Fail(target_, std::strerror(errno));
        renamed_ = true;
        // The rename itself reaches the disk with the folder.
        const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }

private:
    std::string target_;
    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

} // namespace

void ReplaceFile(const std::string& path, const std::string& contents)
{
    const std::string target = FollowLinks(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        Fail(target, std::strerror(errno));
    if (exists && !S_ISREG(old.st_mode))
        Fail(target, "ce n'est pas un fichier ordinaire");
    // A rename would replace a read-only file as readily as any other. A
    // file without any write permission bit is read-only even to root.
    if (exists && (::access(target.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0))
        Fail(target, "fichier en lecture seule");
    NewFile file(target);
    file.TakeOwnerAndMode(exists ? &old : nullptr);
    file.Write(contents);
    file.RenameOverTarget();
}

} // namespace sys
