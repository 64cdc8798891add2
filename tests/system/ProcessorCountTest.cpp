#include "system/ProcessorCount.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The count a process whose affinity mask holds these processors sees,
// measured in a child so that this process keeps its own mask.
int CountUnderMask(const std::vector<int>& processors)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        cpu_set_t mask;
        CPU_ZERO(&mask);
        for (int processor : processors)
            CPU_SET(processor, &mask);
        if (::sched_setaffinity(0, sizeof mask, &mask) != 0)
            ::_exit(255);
        ::_exit(sys::UsableProcessorCount());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProcessorCount, FollowsTheAffinityMask)
{
    cpu_set_t own;
    ASSERT_EQ(::sched_getaffinity(0, sizeof own, &own), 0);
    std::vector<int> allowed;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor)
        if (CPU_ISSET(processor, &own))
            allowed.push_back(processor);
    EXPECT_EQ(sys::UsableProcessorCount(), static_cast<int>(allowed.size()));

    // One processor, then every other one of those we may use.
    EXPECT_EQ(CountUnderMask({allowed.front()}), 1);
    std::vector<int> everyOther;
    for (std::size_t i = 0; i < allowed.size(); i += 2)
        everyOther.push_back(allowed[i]);
    EXPECT_EQ(CountUnderMask(everyOther), static_cast<int>(everyOther.size()));
}

} // namespace
