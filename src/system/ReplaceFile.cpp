#include "system/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "system/PathParts.h"
#include "system/WholeFile.h"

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

void Check(const std::string& target, int error)
{
    if (error != 0)
        Fail(target, std::strerror(error));
}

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
    WholeFile file;
    Check(target, file.Create(target));
    // Only the file's owner's own file may take its place.
    if (exists && !file.TakeOwnerOf(old))
        Fail(target, "le fichier appartient à un autre utilisateur");
    Check(target, file.SetMode(exists ? (old.st_mode & 07777) : NewFileMode()));
    Check(target, file.Write({reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()}));
    Check(target, file.Replace());
}

} // namespace sys
