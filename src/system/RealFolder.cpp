/*
 * Opens folders while refusing a link as the last path component, and rewrites errno so that
 * callers can tell a link from another non-folder.
 */
#include "system/RealFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace sys {

Descriptor OpenRealFolder(const std::string& path) { return OpenRealFolderAt(AT_FDCWD, path); }

Descriptor OpenRealFolderAt(int folder, const std::string& name)
{
    // O_NOFOLLOW covers the last component only; links earlier in `name` are still followed.
    Descriptor opened(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // O_DIRECTORY is judged first: a link is refused as ENOTDIR.
    if (opened.fd() < 0 && errno == ENOTDIR)
        if (struct stat info{};
            ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
            errno = ELOOP;
    return opened;
}

} // namespace sys
