#pragma once

namespace sys {

// Under a limit on the process's address space (ulimit -v), makes each
// thread cost less of it: few malloc arenas (each reserves 64 MiB) and
// small stacks for threads started from now on (8 MiB each by default), so
// that the program and its toolkit's threads start within a small limit.
// Without a limit, nothing changes. Call it first, before any thread.
void FitThreadsUnderAddressLimit();

} // namespace sys
