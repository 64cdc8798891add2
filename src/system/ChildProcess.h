#pragma once
#include <string>
#include <vector>

#include <sys/types.h>

namespace sys {

// One run of another program, started and waited for by this one.
//
// The program is started by its exact path, never looked up along PATH.
// The child runs at idle priority (SCHED_IDLE and nice 19), inherits the
// environment, the current folder and every descriptor not marked
// close-on-exec; its standard input and output are this program's. Its
// standard error is either this program's too, or, when asked, an unnamed
// temporary file that is read once it has ended (a pipe could fill up and
// stall a child whose output nobody reads while it runs).
class ChildProcess {
public:
    ChildProcess() = default;
    // A child that is still running is waited for: no child is left
    // unreaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // argv[0] is the program path itself; arguments follow as given, each
    // exactly one element. False, with StartError() set, when the program
    // could not be started (missing, not executable, no resources).
    bool Start(const std::string& program, const std::vector<std::string>& arguments, bool captureErrorOutput);
    int StartError() const { return startError_; }
    // Before Start: the child gets a duplicate of each of `fds` as its
    // descriptors kPassedDescriptor, kPassedDescriptor + 1, ..., so that it
    // can reach open folders through PassedFolderPath(0), (1), ... (paths
    // that resolve through the descriptors, not through names that another
    // program could change meanwhile).
    void PassDescriptors(std::vector<int> fds) { passed_ = std::move(fds); }
    static constexpr int kPassedDescriptor = 3;
    static std::string PassedFolderPath(int index = 0);

    // Waits at most timeoutMs for the child to end and returns at once when
    // it does. True once it has ended; it is then reaped.
    bool WaitFor(int timeoutMs);

    // A descriptor that becomes readable once the child has ended (its
    // pidfd), for an event loop to watch; -1 when the kernel gives none,
    // and then only WaitFor can tell the end.
    int EndDescriptor() const { return pidfd_; }
    // Reaps the child if it has ended, without waiting. True once it has.
    bool ReapIfEnded();
    // Waits for the end however long it takes, then reaps the child.
    void WaitForEnd();

    bool Ended() const { return reaped_; }
    // The exit code, or -1 when a signal ended it.
    int ExitCode() const { return exitCode_; }
    // The signal that ended it, or 0.
    int TermSignal() const { return termSignal_; }
    // What it wrote on its standard error (the first few kilobytes), when
    // that was captured; read after it has ended.
    std::string ErrorOutput() const;

private:
    void Reap();
    void Record(int status);

    pid_t pid_ = -1;
    int pidfd_ = -1;
    int errorFile_ = -1;
    int startError_ = 0;
    std::vector<int> passed_;
    bool reaped_ = false;
    int exitCode_ = -1;
    int termSignal_ = 0;
};

} // namespace sys
