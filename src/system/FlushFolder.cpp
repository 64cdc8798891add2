/*
 * Flushing by path opens the folder that holds the name just for the fsync, and shares the EINVAL
 * rule with the descriptor variant.
 */
#include "system/FlushFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "system/Descriptor.h"
#include "system/PathParts.h"

namespace sys {

int FlushFolder(int folder)
{
    if (::fsync(folder) == 0 || errno == EINVAL)
        return 0;
    return errno;
}

int FlushFolderOf(const std::string& path)
{
    const Descriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.fd() < 0 ? errno : FlushFolder(folder.fd());
}

} // namespace sys
