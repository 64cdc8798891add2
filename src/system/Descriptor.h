#pragma once
#include <unistd.h>

#include <utility>

namespace sys {

// An open file descriptor, closed when it goes (-1 holds none).
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }

    int fd() const { return fd_; }
    // Hands the descriptor over, to be closed by the caller.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

} // namespace sys
