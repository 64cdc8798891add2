#include "system/RealFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace sys {

Descriptor OpenRealFolder(const std::string& path)
{
    Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // O_DIRECTORY is judged first: a link is refused as ENOTDIR.
    if (folder.fd() < 0 && errno == ENOTDIR)
        if (struct stat info{}; ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            errno = ELOOP;
    return folder;
}

} // namespace sys
