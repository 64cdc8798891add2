/*
 * Tries a rename that refuses to replace, then a hard link, then a plain rename, going on only
 * when the error means that the way cannot be used here.
 */
#include "system/MoveFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/FlushFolder.h"

namespace sys {

int MoveToFreeName(int folder, const std::string& from, const std::string& to)
{
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return FlushFolder(folder);
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A hard link fails with EEXIST on a taken name, so this way replaces nothing either.
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) == 0) {
        ::unlinkat(folder, from.c_str(), 0);
        return FlushFolder(folder);
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        return errno;
    struct stat info {};
    if (::fstatat(folder, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    // Only ENOENT shows that the name is free.
    if (errno != ENOENT)
        return errno;
    if (::renameat(folder, from.c_str(), folder, to.c_str()) != 0)
        return errno;
    return FlushFolder(folder);
}

} // namespace sys
