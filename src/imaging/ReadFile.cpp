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

Status NotARegularFile(mode_t mode)
{
    return Status::Error(S_ISDIR(mode) ? Failure::IsAFolder : Failure::NotARegularFile);
}

} // namespace

SourceFile::~SourceFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Status SourceFile::Open(const std::string& path)
{
    // A device is not even opened (opening some has effects of its own);
    // the check is made again on what was opened, which is what counts.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
        return NotARegularFile(named.st_mode);
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer forever. It does nothing to reads of a regular file.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0)
        return Status::Error(Failure::SystemError, {std::to_string(errno)});
    struct stat info {};
    if (::fstat(fd_, &info) != 0)
        return Status::Error(Failure::SystemError, {std::to_string(errno)});
    if (!S_ISREG(info.st_mode))
        return NotARegularFile(info.st_mode);
    if (static_cast<std::uint64_t>(info.st_size) > kMaxSourceBytes)
        return Status::Error(Failure::FileTooLarge);
    size_ = static_cast<std::uint64_t>(info.st_size);
    return Status::Ok();
}

Status SourceFile::ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t length, std::size_t& read) const
{
    read = 0;
    while (read < length) {
        const ssize_t n = ::pread(fd_, into + read, length - read, static_cast<off_t>(offset + read));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Status::Error(Failure::SystemError, {std::to_string(errno)});
        if (n == 0)
            break; // the end, or the file shrank while being read
        read += static_cast<std::size_t>(n);
    }
    return Status::Ok();
}

Status ReadWholeFile(const SourceFile& file, std::vector<std::uint8_t>& bytes)
{
    try {
        bytes.resize(static_cast<std::size_t>(file.size()));
    } catch (const std::bad_alloc&) {
        return Status::Error(Failure::NoMemoryToReadBytes, {std::to_string(file.size())});
    }
    std::size_t done = 0;
    Status read = file.ReadAt(0, bytes.data(), bytes.size(), done);
    bytes.resize(done);
    return read;
}

Status ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    SourceFile file;
    if (Status open = file.Open(path); !open)
        return open;
    return ReadWholeFile(file, bytes);
}

} // namespace imaging
