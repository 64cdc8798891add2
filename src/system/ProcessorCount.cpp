#include "system/ProcessorCount.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sys {

int UsableProcessorCount()
{
    // The mask is sized for the processors the system has configured, and
    // grown while the kernel finds it too small for its own.
    long configured = ::sysconf(_SC_NPROCESSORS_CONF);
    for (int processors = static_cast<int>(std::max(configured, 1L)); processors <= (1 << 20); processors *= 2) {
        cpu_set_t* mask = CPU_ALLOC(processors);
        if (!mask)
            break;
        const std::size_t size = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(size, mask);
        const int result = ::sched_getaffinity(0, size, mask);
        const int error = errno;
        const int count = result == 0 ? CPU_COUNT_S(size, mask) : 0;
        CPU_FREE(mask);
        if (result == 0)
            return std::max(count, 1);
        if (error != EINVAL)
            break;
    }
    return static_cast<int>(std::max(::sysconf(_SC_NPROCESSORS_ONLN), 1L));
}

} // namespace sys
