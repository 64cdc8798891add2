#pragma once
// Runs the real nconvert as a child process and reports how it ended.
#include <string>
#include <sys/resource.h>
#include <vector>

namespace converter::test {

struct RunLimits {
    bool unprivileged = false; // when run as root, the child drops to "nobody"
    gid_t sharedGroup = 0;     // when not 0, a further group of "nobody"
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool ignoreFileSizeSignal = false; // SIGXFSZ ignored, so writes fail with EFBIG
    int umask = 022;
    rlim_t addressSpaceLimit = RLIM_INFINITY; // bytes of virtual memory
    // When not 0, this signal is sent to the child as it starts writing to a
    // file (its first write to a descriptor other than 1 and 2).
    int signalAtFirstWrite = 0;
    // No file system makes unnamed files for the child (O_TMPFILE fails with
    // EOPNOTSUPP), so that its new file has a hidden name while it is written.
    bool refuseUnnamedFiles = false;
};

struct RunResult {
    int exitCode = -1; // -1 when ended by a signal
    int signal = 0;    // the signal that ended it, or 0
    std::string out;   // standard output
    std::string err;   // standard error

    // The single line the program printed on standard error (empty if none
    // or if it printed more than one).
    bool printedOneErrorLine() const { return !err.empty() && err.find('\n') == err.size() - 1; }
};

RunResult RunNconvert(const std::vector<std::string>& arguments, const RunLimits& limits = {});

} // namespace converter::test
