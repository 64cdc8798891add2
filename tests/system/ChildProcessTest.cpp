/*
 * Starts real programs, mostly /bin/sh with a short script, and checks what ChildProcess reports
 * of them and what the child sees of its surroundings. The usual path is Start, then WaitFor until
 * it returns true, then the exit code, signal or captured error output. Where a test needs a child
 * that is surely still running, the script blocks on a FIFO that the test opens when it wants the
 * child to go on.
 */
#include "system/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace {

using sys::ChildProcess;
using testing_support::ReadText;
using testing_support::TempFolder;

// Runs "/bin/sh -c script" with the further arguments as $0, $1, ... and
// waits for its end.
void RunShell(ChildProcess& child, const std::string& script, std::vector<std::string> more = {},
              bool captureErrorOutput = false)
{
    // The shell takes the first word after the script as $0, so more[0] is $0 and "$@" begins at
    // more[1].
    std::vector<std::string> arguments{"-c", script};
    arguments.insert(arguments.end(), more.begin(), more.end());
    ASSERT_TRUE(child.Start("/bin/sh", arguments, captureErrorOutput)) << child.StartError();
    // WaitFor returns false when its time runs out, so a slow child just means another round.
    while (!child.WaitFor(1000)) {}
}

TEST(ChildProcess, StartsOnlyTheProgramAtTheGivenPath)
{
    TempFolder folder;
    ChildProcess missing;
    EXPECT_FALSE(missing.Start(folder / "nconvert", {}, false));
    EXPECT_EQ(missing.StartError(), ENOENT);

    // A bare name is a path relative to the current folder, never a
    // program looked up along PATH.
    ChildProcess bare;
    // A program named true is normally found along PATH, so a lookup would have started it.
    EXPECT_FALSE(bare.Start("true", {}, false));

    // The file exists but has no execute bit, which gives EACCES rather than ENOENT, even for
    // root.
    const std::string notExecutable = folder.file("plain");
    ChildProcess refused;
    EXPECT_FALSE(refused.Start(notExecutable, {}, false));
    EXPECT_EQ(refused.StartError(), EACCES);
}

TEST(ChildProcess, EveryArgumentIsExactlyOneElement)
{
    TempFolder folder;
    const std::string out = folder / "arguments";
    ChildProcess child;
    // The output path is $0 and so is not printed. The brackets make empty and blank arguments
    // visible: "" must arrive as [] and not vanish.
    RunShell(child, "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$0\"",
             {out, "two words", "a \"quote\"", "-o", "", "  "});
    EXPECT_EQ(child.ExitCode(), 0);
    EXPECT_EQ(ReadText(out), "[two words]\n[a \"quote\"]\n[-o]\n[]\n[  ]\n");
}

// Fields of /proc/<pid>/stat after the command name: nice is field 19,
// the scheduling policy field 41.
std::vector<std::string> StatFields(const std::string& stat)
{
    // The command name stands in parentheses and may itself hold blanks or a ')', so the split
    // starts after the last one, skipping ") ". The two placeholders make field n of the manual's
    // numbering fields[n - 1].
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> fields{"pid", "comm"};
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

TEST(ChildProcess, ChildRunsAtIdlePriorityAndThisProcessDoesNot)
{
    // Linux keeps nice value and policy per thread, so the calling thread is the one to look at,
    // before and after.
    const std::vector<std::string> before = StatFields(ReadText("/proc/thread-self/stat"));
    TempFolder folder;
    const std::string out = folder / "stat";
    ChildProcess child;
    RunShell(child, "cat /proc/self/stat > \"$0\"", {out});
    const std::vector<std::string> fields = StatFields(ReadText(out));
    ASSERT_GT(fields.size(), 40u);
    // Index 18 is field 19, the nice value, and 19 is the weakest there is. Index 40 is the
    // policy.
    EXPECT_EQ(fields[18], "19");
    EXPECT_EQ(fields[40], std::to_string(SCHED_IDLE));

    // This process keeps its own priority, whatever it was started with.
    const std::vector<std::string> mine = StatFields(ReadText("/proc/thread-self/stat"));
    EXPECT_EQ(mine[18], before[18]);
    EXPECT_EQ(mine[40], before[40]);
}

TEST(ChildProcess, InheritsEnvironmentFolderAndOpenDescriptors)
{
    TempFolder folder;
    // Opened without O_CLOEXEC, so the descriptor stays open across exec unless ChildProcess
    // closes it.
    const int inherited = ::open(folder.file("open").c_str(), O_RDONLY);
    ASSERT_GE(inherited, 0);
    ::setenv("TAVELUNE_CHILD_PROBE", "here", 1);
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ChildProcess child;
    // $0 is the descriptor's number and $1 the folder. pwd -P gives the path with links resolved,
    // as getcwd does, so the two can be compared as text.
    RunShell(child, "test \"$TAVELUNE_CHILD_PROBE\" = here && test -e /proc/self/fd/$0 && test \"$(pwd -P)\" = \"$1\"",
             {std::to_string(inherited), cwd});
    EXPECT_EQ(child.ExitCode(), 0);
    ::unsetenv("TAVELUNE_CHILD_PROBE");
    ::close(inherited);
}

TEST(ChildProcess, ReportsExitCodeSignalAndCapturedErrorOutput)
{
    ChildProcess failing;
    RunShell(failing, "echo 'cannot read it' >&2; exit 3", {}, true);
    EXPECT_EQ(failing.ExitCode(), 3);
    EXPECT_EQ(failing.ErrorOutput(), "cannot read it\n");

    ChildProcess killed;
    // $$ is the shell's own process id. A child ended by a signal has no exit code, which is
    // reported as -1, and error output that was not asked for reads as empty.
    RunShell(killed, "kill -KILL $$");
    EXPECT_EQ(killed.ExitCode(), -1);
    EXPECT_EQ(killed.TermSignal(), SIGKILL);
    EXPECT_EQ(killed.ErrorOutput(), "");
}

TEST(ChildProcess, MuchErrorOutputNeverStallsTheChild)
{
    // Far more than a pipe holds, while nobody reads it.
    ChildProcess child;
    RunShell(child, "head -c 3000000 /dev/zero | tr '\\0' x >&2; echo >&2", {}, true);
    EXPECT_EQ(child.ExitCode(), 0);
    // The child ends its three million x with a line feed. Finding nothing but x shows that the
    // end was dropped, since a short output keeps its line feed. The exit code 0 shows that the
    // child could still write it all.
    const std::string text = child.ErrorOutput();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_not_of('x'), std::string::npos);
}

TEST(ChildProcess, WaitReturnsFalseWhileRunningAndTrueOnceEnded)
{
    TempFolder folder;
    const std::string gate = folder / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    ChildProcess child;
    // The child blocks until something opens the FIFO for writing.
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "cat \"$0\" > /dev/null", gate}, false));
    EXPECT_FALSE(child.WaitFor(0));
    EXPECT_FALSE(child.WaitFor(20));
    EXPECT_FALSE(child.Ended());
    // Opening for writing waits in turn until cat has the FIFO open for reading. Closing then
    // gives cat its end of file, and the child ends.
    const int writer = ::open(gate.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ::close(writer);
    while (!child.WaitFor(1000)) {}
    EXPECT_TRUE(child.Ended());
    EXPECT_EQ(child.ExitCode(), 0);
}

TEST(ChildProcess, EndDescriptorBecomesReadableWhenTheChildEnds)
{
    TempFolder folder;
    const std::string gate = folder / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    ChildProcess child;
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "cat \"$0\" > /dev/null; exit 4", gate}, false));
    ASSERT_GE(child.EndDescriptor(), 0);
    // Private to this program: no other child inherits it.
    EXPECT_TRUE(::fcntl(child.EndDescriptor(), F_GETFD) & FD_CLOEXEC);
    // A timeout of 0 only looks: nothing is readable while the child is blocked on the FIFO.
    pollfd ended{child.EndDescriptor(), POLLIN, 0};
    EXPECT_EQ(::poll(&ended, 1, 0), 0);
    EXPECT_FALSE(child.ReapIfEnded());

    ::close(::open(gate.c_str(), O_WRONLY));
    // The poll waits without limit for the end of the child but does not collect it. ReapIfEnded
    // does that, and the exit code is asked for only afterwards.
    ASSERT_EQ(::poll(&ended, 1, -1), 1);
    EXPECT_TRUE(child.ReapIfEnded());
    EXPECT_TRUE(child.Ended());
    EXPECT_EQ(child.ExitCode(), 4);
}

} // namespace
