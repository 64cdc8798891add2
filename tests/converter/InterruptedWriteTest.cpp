// nconvert stopped in the middle of writing its output, by a signal or by a
// file-size limit: nothing of the new file stays, the target is as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <string>
#include <tuple>
#include <utility>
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

// Where the file system makes unnamed files, the new file has no name to
// leave behind; elsewhere it has a hidden one, which the signal's handler
// removes.
enum class Files { Unnamed, Hidden };

class SignalDuringWriteTest : public InterruptedWriteTest,
                              public testing::WithParamInterface<std::tuple<int, Files>> {};

TEST_P(SignalDuringWriteTest, EndsByTheSignalAndLeavesNoTemporaryFile)
{
    const auto [signal, files] = GetParam();
    RunLimits limits;
    limits.signalAtFirstWrite = signal;
    limits.refuseUnnamedFiles = files == Files::Hidden;
    const RunResult run = ConvertInPlace(limits);
    EXPECT_EQ(run.signal, signal) << "exit " << run.exitCode << ": " << run.err;
    ExpectNothingChanged();
}

// Every kind of catchable signal whose default action ends a process: the
// usual stop requests, timers and resource limits, broken pipes, the users'
// own, a real-time one.
INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringWriteTest,
                         testing::Combine(testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGPIPE, SIGUSR1,
                                                          SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGRTMIN + 3),
                                          testing::Values(Files::Unnamed, Files::Hidden)),
                         [](const testing::TestParamInfo<std::tuple<int, Files>>& info) {
                             const int signal = std::get<0>(info.param);
                             const char* name = sigabbrev_np(signal);
                             return (name ? std::string(name) : "RT" + std::to_string(signal - SIGRTMIN)) +
                                 (std::get<1>(info.param) == Files::Hidden ? "_Hidden" : "");
                         });

TEST_F(InterruptedWriteTest, KilledWhileWritingLeavesNothingWhereFilesCanBeUnnamed)
{
    // No handler runs for SIGKILL: only a file without a name leaves nothing.
    RunLimits limits;
    limits.signalAtFirstWrite = SIGKILL;
    const RunResult run = ConvertInPlace(limits);
    EXPECT_EQ(run.signal, SIGKILL) << "exit " << run.exitCode << ": " << run.err;
    ExpectNothingChanged();
}

TEST_F(InterruptedWriteTest, AFileSizeLimitFailsTheWriteWithAMessage)
{
    // The limit stops the write of the temporary file part way, whether the
    // caller left SIGXFSZ at its default (which would kill the process) or
    // ignored it.
    for (const auto& [ignored, hidden] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
        SCOPED_TRACE(ignored ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
        SCOPED_TRACE(hidden ? "a hidden file" : "an unnamed file");
        RunLimits limits;
        limits.fileSizeLimit = 1000;
        limits.ignoreFileSizeSignal = ignored;
        limits.refuseUnnamedFiles = hidden;
        const RunResult run = ConvertInPlace(limits);
        EXPECT_EQ(run.exitCode, 1) << "signal " << run.signal;
        EXPECT_TRUE(run.printedOneErrorLine()) << run.err;
        EXPECT_NE(run.err.find(source + ": cannot write: File too large"), std::string::npos) << run.err;
        ExpectNothingChanged();
    }
}

} // namespace
} // namespace converter::test
