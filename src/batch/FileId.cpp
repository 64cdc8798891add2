/*
 * Identifies a file by stat, links followed; a failed stat gives nullopt.
 */
#include "batch/FileId.h"

#include <sys/stat.h>

std::optional<TFileId> FileIdOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return TFileId{info.st_dev, info.st_ino};
}
