#pragma once
#include <functional>
#include <string>

#include <QThreadPool>

class QObject;

// Steps of converter jobs that wait for the disk (flushing a backup, say),
// each run on a worker thread so that the event loop goes on meanwhile;
// each answer comes back as an event to the thread of the receiver, which
// outlives these steps.
class TOffThreadSteps {
public:
    using Step = std::function<std::string()>;
    using Answered = std::function<void(std::string answer)>;

    explicit TOffThreadSteps(QObject& receiver) : receiver_(receiver) {}
    // Waits for the steps still running; answers not yet taken are dropped
    // with the receiver.
    ~TOffThreadSteps() { threads_.waitForDone(); }
    TOffThreadSteps(const TOffThreadSteps&) = delete;
    TOffThreadSteps& operator=(const TOffThreadSteps&) = delete;

    // `answered` runs on the receiver's thread once `step` has returned.
    void Run(Step step, Answered answered);
    // Blocks until every step has returned, for when no event loop runs;
    // their answers stay queued.
    void WaitForAll() { threads_.waitForDone(); }

private:
    QObject& receiver_;
    QThreadPool threads_;
};
