#include "system/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "system/Descriptor.h"
#include "system/WholeFile.h"

namespace sys {

int CopyFileAsNew(const std::string& source, const std::string& target)
{
    // Non-blocking, so that a FIFO in the source's place cannot hold the
    // program up; it is refused below as no regular file.
    const Descriptor from(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (from.fd() < 0)
        return errno;
    struct stat info {};
    if (::fstat(from.fd(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return EINVAL;
    ::fcntl(from.fd(), F_SETFL, 0);

    WholeFile copy;
    if (const int error = copy.Create(target); error != 0)
        return error;
    if (const int error = copy.CopyFrom(from.fd()); error != 0)
        return error;
    (void)copy.TakeOwnerOf(info); // as any new file of ours where it cannot
    if (const int error = copy.SetMode(info.st_mode & 0777); error != 0)
        return error;
    if (const int error = copy.SetTimesOf(info); error != 0)
        return error;
    return copy.PlaceNew();
}

} // namespace sys
