/*
 * Makes one folder and flushes its parent, or accepts a folder that is already there.
 */
#include "system/CreateFolder.h"

#include <sys/stat.h>

#include <cerrno>

#include "system/FlushFolder.h"

namespace sys {

int CreateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) == 0) {
        std::string name = path; // "thumbnail/" is a name in the folder above
        // A path of slashes alone keeps one, so the name never becomes empty.
        while (name.size() > 1 && name.back() == '/')
            name.pop_back();
        return FlushFolderOf(name);
    }
    if (errno != EEXIST)
        return errno;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 0 : EEXIST;
}

} // namespace sys
