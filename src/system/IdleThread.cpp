/*
 * Hands one piece of work at a time to a detached thread through work_: the caller sets it and
 * waits, the thread runs it and sets it back to null.
 */
#include "system/IdleThread.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace sys {

namespace {

constexpr int kIdleNice = 19;

class IdleThread {
public:
    IdleThread()
    {
        std::thread([this] { Serve(); }).detach();
    }

    void Run(const std::function<void()>& work)
    {
        // Held until the work is done, so that no second caller overwrites work_; work that itself
        // calls RunOnIdleThread would wait here forever.
        const std::lock_guard turn(turn_);
        std::unique_lock lock(mutex_);
        // The pointer to the caller's function stays valid because Run returns only once it is
        // null again.
        work_ = &work;
        changed_.notify_all();
        changed_.wait(lock, [this] { return work_ == nullptr; });
    }

private:
    [[noreturn]] void Serve()
    {
        // Both calls below act on the calling thread, so they have to be made here, not in the
        // constructor.
        const sched_param idle{};
        ::sched_setscheduler(0, SCHED_IDLE, &idle);
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kIdleNice);
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return work_ != nullptr; });
            (*work_)();
            work_ = nullptr;
            changed_.notify_all();
        }
    }

    std::mutex turn_; // one caller at a time
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* work_ = nullptr;
};

} // namespace

void RunOnIdleThread(const std::function<void()>& work)
{
    // Made on first use and never destroyed: the thread waits for work
    // until the program ends.
    static IdleThread* const thread = new IdleThread;
    thread->Run(work);
}

} // namespace sys
