/*
 * Under a finite RLIMIT_AS, limits malloc to two arenas and sets the default thread stack to 1
 * MiB; otherwise changes nothing.
 */
#include "system/AddressLimit.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <cstddef>

namespace sys {

void FitThreadsUnderAddressLimit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    ::mallopt(M_ARENA_MAX, 2);
    pthread_attr_t small;
    if (::pthread_attr_init(&small) != 0)
        return;
    // Far more than the toolkit's threads ever use.
    constexpr std::size_t kStack = 1 << 20;
    // Holds for threads created after this call without attributes of their own.
    if (::pthread_attr_setstacksize(&small, kStack) == 0)
        ::pthread_setattr_default_np(&small);
    ::pthread_attr_destroy(&small);
}

} // namespace sys
