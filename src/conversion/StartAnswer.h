#pragma once
#include <functional>
#include <string>
#include <utility>

// What a job's own steps answer just before its converter would start: go
// on and start it, refuse (with why), or no converter needed (its work was
// found done, say). A start may first need work that waits for the disk,
// such as flushing a backup: that runs on a worker thread, the converter
// starting only once it has returned, so that the program meanwhile starts
// other converters rather than wait.
class TStartAnswer {
public:
    enum class Kind { Start, Refused, NothingToConvert };
    // Runs on a worker thread; a non-empty answer is why the job cannot run
    // after all. It must touch nothing the main thread uses meanwhile.
    using OffThreadStep = std::function<std::string()>;

    static TStartAnswer Start(OffThreadStep first = {}) { return TStartAnswer(Kind::Start, {}, std::move(first)); }
    static TStartAnswer Refused(std::string reason) { return TStartAnswer(Kind::Refused, std::move(reason), {}); }
    static TStartAnswer NothingToConvert() { return TStartAnswer(Kind::NothingToConvert, {}, {}); }

    Kind kind() const { return kind_; }
    const std::string& reason() const { return reason_; }
    // Hands over the step to run before the converter starts, if any.
    OffThreadStep TakeStep() { return std::exchange(step_, {}); }

private:
    TStartAnswer(Kind kind, std::string reason, OffThreadStep step)
        : kind_(kind), reason_(std::move(reason)), step_(std::move(step))
    {
    }

    Kind kind_;
    std::string reason_;
    OffThreadStep step_;
};
