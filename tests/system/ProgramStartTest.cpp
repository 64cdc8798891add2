/*
 * Checks how a program is looked up on the PATH and started without leaving a child process
 * behind. The tests write small scripts into a temporary folder and hand their names or paths to
 * the calls. A started script reports through a file, since the caller has no child to wait for.
 */
#include "system/ProgramStart.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "support/ScopedPath.h"
#include "support/StandInScript.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace {

using testing_support::ReadText;
using testing_support::ScopedPath;
using testing_support::TempFolder;
using testing_support::WriteStandInScript;

TEST(FindProgram, TakesTheFirstRunnableFileOfAnAbsoluteFolderOfThePath)
{
    TempFolder temp;
    temp.folder("relative");
    temp.folder("plain");
    temp.folder("folders");
    temp.folder("runnable");
    WriteStandInScript(temp, "relative/info", "");
    WriteStandInScript(temp, "plain/info", "", 0644);
    temp.folder("folders/info");
    const std::string wanted = WriteStandInScript(temp, "runnable/info", "");
    ASSERT_EQ(::chdir(temp.path().c_str()), 0);
    // Every entry before the last must be passed over: "relative" would match from the current
    // folder, the empty one means that folder itself, and the others hold nothing, a file without
    // execute permission and a folder.
    const ScopedPath path("relative::" + temp / "missing" + ":" + temp / "plain" + ":" + temp / "folders" + ":" +
                          temp / "runnable");
    EXPECT_EQ(sys::FindProgram("info"), wanted);
    EXPECT_EQ(sys::FindProgram("absent"), "");
    EXPECT_EQ(sys::FindProgram("runnable/info"), "") << "a name, not a path";
    EXPECT_EQ(sys::FindProgram(""), "");
    ASSERT_EQ(::chdir("/"), 0);
}

TEST(StartDetached, StartsTheProgramWithEachArgumentWholeAndLeavesNoChild)
{
    TempFolder temp;
    const std::string out = temp / "arguments";
    // The final rename makes the output appear only once complete, so the polling loop below
    // cannot lead to reading half of it.
    const std::string program = WriteStandInScript(temp, "echo-args",
                                                   "for a in \"$@\"; do printf '[%s]' \"$a\"; done > '" + out +
                                                       ".part'\nmv '" + out + ".part' '" + out + "'");
    ASSERT_TRUE(sys::StartDetached(program, {"-x", "two words", "line\nbreak", "$HOME", ""}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::access(out.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(ReadText(out), "[-x][two words][line\nbreak][$HOME][]");
    // Here 0 would mean a child still running and a positive value one just reaped; -1 means there
    // is none.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child of ours is left to reap";
}

TEST(StartDetached, ReportsAProgramThatCannotStart)
{
    TempFolder temp;
    const std::string notRunnable = WriteStandInScript(temp, "plain", "", 0644);
    for (const std::string& path : {notRunnable, temp / "missing", temp.path()})
        EXPECT_FALSE(sys::StartDetached(path, {})) << path;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

} // namespace
