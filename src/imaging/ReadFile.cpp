#include "imaging/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

namespace imaging {
namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

Status NotARegularFile(mode_t mode) { return Status::Error(S_ISDIR(mode) ? "is a folder" : "not a regular file"); }

} // namespace

Status ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    // A device is not even opened (opening some has effects of its own);
    // the check is made again on what was opened, which is what counts.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
        return NotARegularFile(named.st_mode);
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer forever. It does nothing to reads of a regular file.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0)
        return Status::Error(std::strerror(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return Status::Error(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return NotARegularFile(info.st_mode);
    if (static_cast<std::uint64_t>(info.st_size) > kMaxSourceBytes)
        return Status::Error("file too large");

    try {
        bytes.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return Status::Error("not enough memory to read its " + std::to_string(info.st_size) + " bytes");
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Status::Error(std::strerror(errno));
        if (n == 0)
            break; // the file shrank while being read
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return Status::Ok();
}

} // namespace imaging
