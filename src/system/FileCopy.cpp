/*
 * Copies a file through a WholeFile and compares two files block by block. The copy is a chain of
 * steps, from checking the source to placing the result under the target name; a step that fails
 * ends it with its error number, except taking over the owner.
 */
#include "system/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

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
    // Checked on the open descriptor, so the file tested is the one that is copied.
    if (!S_ISREG(info.st_mode))
        return EINVAL;
    ::fcntl(from.fd(), F_SETFL, 0);

    WholeFile copy;
    if (const int error = copy.Create(target); error != 0)
        return error;
    if (const int error = copy.CopyFrom(from.fd()); error != 0)
        return error;
    (void)copy.TakeOwnerOf(info); // as any new file of ours where it cannot
    // The mask drops the set-user-ID, set-group-ID and sticky bits.
    if (const int error = copy.SetMode(info.st_mode & 0777); error != 0)
        return error;
    // After the content, because writing would change the modification time again.
    if (const int error = copy.SetTimesOf(info); error != 0)
        return error;
    return copy.PlaceNew();
}

bool SameContent(const std::string& a, const std::string& b)
{
    const Descriptor first(::open(a.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    const Descriptor second(::open(b.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat one {
    }, two{};
    if (first.fd() < 0 || second.fd() < 0 || ::fstat(first.fd(), &one) != 0 || ::fstat(second.fd(), &two) != 0 ||
        !S_ISREG(one.st_mode) || !S_ISREG(two.st_mode) || one.st_size != two.st_size)
        return false;
    std::vector<char> left(1 << 16), right(1 << 16);
    for (;;) {
        const ssize_t n = ::read(first.fd(), left.data(), left.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        // A read may give less than asked, so the second file is read until it has n bytes too:
        // with n = 65536 and 4096 received, the next read asks for 61440 at offset 4096.
        for (ssize_t got = 0; got < n;) {
            const ssize_t m = ::read(second.fd(), right.data() + got, static_cast<std::size_t>(n - got));
            if (m <= 0)
                return false;
            got += m;
        }
        if (std::memcmp(left.data(), right.data(), static_cast<std::size_t>(n)) != 0)
            return false;
    }
}

} // namespace sys
