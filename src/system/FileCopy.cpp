#include "system/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "system/Descriptor.h"
#include "system/PathParts.h"

namespace sys {

namespace {

int CopyContent(int from, int to)
{
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 20, 0);
        if (n == 0)
            return 0;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
        break;
    }
    // Where the kernel cannot copy between these files, copy by hand.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return errno;
            done += w;
        }
    }
}

} // namespace

int CopyFileReplacing(const std::string& source, const std::string& target)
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

    std::string temporary = TemporaryTemplateBeside(target);
    Descriptor to(::mkostemp(temporary.data(), O_CLOEXEC));
    if (to.fd() < 0)
        return errno;
    struct stat existing {};
    const bool replaces = ::lstat(target.c_str(), &existing) == 0;
    int error = CopyContent(from.fd(), to.fd());
    if (error == 0 && ::fchmod(to.fd(), info.st_mode & 0777) != 0)
        error = errno;
    if (error == 0 && replaces && ::fsync(to.fd()) != 0)
        error = errno;
    if (::close(to.Release()) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.c_str());
    return error;
}

} // namespace sys
