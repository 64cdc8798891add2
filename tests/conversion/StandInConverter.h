#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "support/StandInScript.h"
#include "support/TempFolder.h"

namespace testing_support {

// A FIFO that a stand-in converter waits at ("cat gate > /dev/null")
// until the test lets it go on.
class ConverterGate {
public:
    explicit ConverterGate(const TempFolder& folder, const std::string& name = "gate") : path_(folder / name)
    {
        if (::mkfifo(path_.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed");
    }
    const std::string& path() const { return path_; }
    // Lets a converter waiting at the gate go on; false when none waits.
    bool TryRelease() const
    {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }
    // Waits for a converter to come to the gate, then lets it go on.
    void Release() const { ::close(::open(path_.c_str(), O_WRONLY)); }

private:
    std::string path_;
};

} // namespace testing_support
