/*
 * Both tests rest on one lstat of the name, the second letting an empty regular file pass as free.
 */
#include "system/NameTaken.h"

#include <sys/stat.h>

namespace sys {

bool NameTaken(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool NameTakenForNewFile(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && !(S_ISREG(info.st_mode) && info.st_size == 0);
}

} // namespace sys
