#include "system/Backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/Descriptor.h"
#include "system/FileCopy.h"
#include "system/FlushFolder.h"
#include "system/NameTaken.h"

namespace sys {

namespace {

// What link answers where the file system has no hard links (FAT), refuses
// one for this file (protected hard links, too many of them) or where the
// backup's folder is on another file system.
bool NoHardLink(int error) { return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == EXDEV; }

// The source's own content may still wait in memory (a file copied there
// just before): it reaches the disk before the conversion renames a new file
// over the source's name. A symbolic link, a FIFO or a device has no content
// of its own to flush (and the converter refuses the last two).
int FlushContent(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return 0;
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.fd() < 0)
        return errno;
    return ::fsync(file.fd()) == 0 || errno == EINVAL ? 0 : errno;
}

} // namespace

int MakeBackup(const std::string& source, const std::string& backup)
{
    int linked = ::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, backup.c_str(), 0) == 0 ? 0 : errno;
    // An empty file in the backup's place holds nothing: it is what a power
    // cut leaves of a copy being placed, and it makes way.
    if (linked == EEXIST && !NameTakenForNewFile(backup) && ::unlink(backup.c_str()) == 0)
        linked = ::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, backup.c_str(), 0) == 0 ? 0 : errno;
    if (linked != 0)
        return NoHardLink(linked) ? CopyFileAsNew(source, backup) : linked;
    int error = FlushContent(source);
    if (error == 0)
        error = FlushFolderOf(backup);
    if (error != 0)
        ::unlink(backup.c_str());
    return error;
}

} // namespace sys
