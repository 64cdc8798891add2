// nconvert stopped in the middle of writing its output, by a signal or by a
// file-size limit: the temporary file goes, the target stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <string>
#include <vector>

#include "Fixtures.h"
#include "NconvertProcess.h"
#include "support/TempFolder.h"

namespace converter::test {
namespace {

class InterruptedWriteTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(source, JpegFixture(640, 480));
        original = ReadBytes(source);
    }

    // In place, where a lost temporary file or a half-written target would
    // cost the photo itself.
    RunResult ConvertInPlace(const RunLimits& limits)
    {
        return RunNconvert({"-out", "png", "-o", source, "-clevel", "0", source}, limits);
    }

    void ExpectNothingChanged()
    {
        EXPECT_EQ(ReadBytes(source), original);
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"photo.jpg"});
    }

    testing_support::TempFolder dir;
    const std::string source = dir / "photo.jpg";
    Bytes original;
};

class SignalDuringWriteTest : public InterruptedWriteTest, public testing::WithParamInterface<int> {};

TEST_P(SignalDuringWriteTest, EndsByTheSignalAndLeavesNoTemporaryFile)
{
    RunLimits limits;
    limits.signalAtFirstWrite = GetParam();
    const RunResult run = ConvertInPlace(limits);
    EXPECT_EQ(run.signal, GetParam()) << "exit " << run.exitCode << ": " << run.err;
    ExpectNothingChanged();
}

// Every kind of catchable signal whose default action ends a process: the
// usual stop requests, timers and resource limits, broken pipes, the users'
// own, a real-time one.
INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringWriteTest,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGPIPE, SIGUSR1, SIGUSR2,
                                         SIGVTALRM, SIGPROF, SIGXCPU, SIGRTMIN + 3),
                         [](const testing::TestParamInfo<int>& info) {
                             const char* name = sigabbrev_np(info.param);
                             return name ? std::string(name) : "RT" + std::to_string(info.param - SIGRTMIN);
                         });

TEST_F(InterruptedWriteTest, AFileSizeLimitFailsTheWriteWithAMessage)
{
    // The limit stops the write of the temporary file part way, whether the
    // caller left SIGXFSZ at its default (which would kill the process) or
    // ignored it.
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
        RunLimits limits;
        limits.fileSizeLimit = 1000;
        limits.ignoreFileSizeSignal = ignored;
        const RunResult run = ConvertInPlace(limits);
        EXPECT_EQ(run.exitCode, 1) << "signal " << run.signal;
        EXPECT_TRUE(run.printedOneErrorLine()) << run.err;
        EXPECT_NE(run.err.find(source + ": cannot write: File too large"), std::string::npos) << run.err;
        ExpectNothingChanged();
    }
}

} // namespace
} // namespace converter::test
