// Under a small limit on the address space, as many threads as a machine
// has processors still start and allocate, once the program has fitted its
// threads to the limit (without that, each takes 8 MiB of stack and 64 MiB
// of malloc arena, and the toolkit's threads fail to start).
#include "system/AddressLimit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The exit code of 32 threads, each allocating, started under a 200 MiB
// limit once the threads are fitted to it.
int StartThreadsUnderALimit()
{
    const rlimit limit{200u << 20, 200u << 20};
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
    sys::FitThreadsUnderAddressLimit();
    std::atomic<int> allocated{0};
    std::vector<std::thread> threads;
    try {
        for (int i = 0; i < 32; ++i)
            threads.emplace_back([&allocated] {
                void* block = std::malloc(1 << 16);
                if (block)
                    ++allocated;
                std::free(block);
            });
    } catch (const std::system_error&) {
        return 3;
    }
    for (std::thread& thread : threads)
        thread.join();
    return allocated == 32 ? 0 : 4;
}

TEST(AddressLimit, ThreadsStartAndAllocateUnderASmallLimit)
{
    EXPECT_EXIT(::_exit(StartThreadsUnderALimit()), testing::ExitedWithCode(0), "");
}

} // namespace
