#include "system/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace sys {

namespace {

// Nothing held, with this error number.
Descriptor Failed(int error)
{
    errno = error;
    return Descriptor();
}

} // namespace

Descriptor LockFileAt(const std::string& path)
{
    // A process that held the file may have placed a new one under its
    // name as it let go: the new one is tried in turn, a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Non-blocking: a FIFO in the file's place cannot hold the program up.
        Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (file.fd() < 0)
            return file;
        if (::flock(file.fd(), LOCK_EX | LOCK_NB) != 0)
            return Failed(errno == EINTR ? EWOULDBLOCK : errno);
        struct stat held {
        }, named{};
        if (::fstat(file.fd(), &held) != 0 || ::stat(path.c_str(), &named) != 0)
            return Failed(errno);
        if (held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return file;
    }
    return Failed(EWOULDBLOCK);
}

} // namespace sys
