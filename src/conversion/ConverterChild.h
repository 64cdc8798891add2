#pragma once
#include <string>
#include <vector>

#include <QObject>

#include "system/ChildProcess.h"

class QSocketNotifier;

// How one run of the converter ended.
struct TConverterRun {
    bool started = false;
    int exitCode = -1;  // -1 when it did not start or a signal ended it
    std::string reason; // why it failed, in one line: its own last line on stderr, or ours
    // False for a job whose own steps found no converter needed (its work
    // done already, say): nothing ran, and nothing failed.
    bool needed = true;
    bool Succeeded() const { return started && exitCode == 0; }
};

// One run of the converter whose end reaches the event loop as an event:
// its process descriptor sits on a socket notifier, so nothing polls and
// nothing sleeps while it runs. The converter is started by its exact path
// at idle priority, its standard error kept for the reason of a failure.
class TConverterChild : public QObject {
    Q_OBJECT
public:
    explicit TConverterChild(QObject* parent = nullptr);
    // A child still running is waited for: none is left unreaped.
    ~TConverterChild() override;

    // False, with the reason in Result(), when it cannot be started. The
    // passedFolders descriptors reach the converter as
    // sys::ChildProcess::PassedFolderPath(0), (1), ...
    bool Start(const std::string& programPath, const std::vector<std::string>& arguments,
               std::vector<int> passedFolders = {});
    // Waits however long it takes, for when no event loop can run.
    void WaitForEnd();
    bool HasEnded() const { return ended_; }
    const TConverterRun& Result() const { return run_; }

signals:
    // Once, when the child has ended and Result() tells how.
    void Ended();

private:
    void Finish();

    sys::ChildProcess child_;
    QSocketNotifier* notifier_ = nullptr;
    TConverterRun run_;
    bool ended_ = false;
};
