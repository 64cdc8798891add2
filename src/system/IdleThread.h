#pragma once
#include <functional>

namespace sys {

// Runs `work` on one long-lived thread of this program that runs at idle
// priority (SCHED_IDLE, nice 19), and returns once it has run. A child
// takes its scheduling policy and nice value from the thread that starts
// it, so children started there run at idle priority while the calling
// thread keeps its own; a thread made for each start would cost more than
// the start itself. Calls from several threads take their turns.
void RunOnIdleThread(const std::function<void()>& work);

} // namespace sys
