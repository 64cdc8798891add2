#pragma once

namespace sys {

// How many processors this process may run on: the processors of its
// affinity mask (so `taskset -c 0-3` means four), at least 1.
int UsableProcessorCount();

} // namespace sys
