/*
 * Runs sys::AvailableMemory on invented /proc and control group trees, written file by file into a
 * fresh temporary folder whose proc and cg subfolders are passed in place of the real roots. The
 * expected figure is the lowest of MemAvailable and, for the process's group and those above it,
 * the limit less the usage. The last test covers a missing meminfo and then the real machine.
 */
#include "system/AvailableMemory.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace {

using testing_support::TempFolder;
using testing_support::WriteText;

constexpr std::uint64_t kMiB = 1 << 20;

// A /proc and a cgroup tree of our own: files given as path and text.
struct MemoryCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::uint64_t available; // expected, in MiB
};

// 1024000 kB is 1000 MiB, the answer wherever no group is tighter. MemFree differs from
// MemAvailable, so that reading the wrong line would show.
const std::string kMeminfo = "MemTotal:        2048000 kB\nMemFree:          100000 kB\nMemAvailable:    1024000 kB\n";

TEST(AvailableMemory, TakesTheLowestOfTheMachineAndEachControlGroupAboveUs)
{
    // With both limits set the lower counts: min(900, 400) - 100 = 300. A group at 150 of 100 MiB
    // must give 0, not an unsigned difference that wraps round. In the v1 row the path comes from
    // the line naming the memory controller, giving 600 - 350 = 250, and the huge limit at the
    // root does not bind.
    const MemoryCase cases[] = {
        {"machine alone", {{"proc/meminfo", kMeminfo}}, 1000},
        {"unified group without a limit",
         {{"proc/meminfo", kMeminfo},
          {"proc/self/cgroup", "0::/user/app\n"},
          {"cg/user/app/memory.max", "max\n"},
          {"cg/user/app/memory.current", "300000000\n"}},
         1000},
        // The parent's limit binds, less what the parent holds.
        {"unified limit on a parent",
         {{"proc/meminfo", kMeminfo},
          {"proc/self/cgroup", "0::/user/app\n"},
          {"cg/user/app/memory.max", "max\n"},
          {"cg/user/memory.max", std::to_string(700 * kMiB) + "\n"},
          {"cg/user/memory.current", std::to_string(200 * kMiB) + "\n"}},
         500},
        {"memory.high below memory.max",
         {{"proc/meminfo", kMeminfo},
          {"proc/self/cgroup", "0::/app\n"},
          {"cg/app/memory.max", std::to_string(900 * kMiB) + "\n"},
          {"cg/app/memory.high", std::to_string(400 * kMiB) + "\n"},
          {"cg/app/memory.current", std::to_string(100 * kMiB) + "\n"}},
         300},
        {"group over its limit",
         {{"proc/meminfo", kMeminfo},
          {"proc/self/cgroup", "0::/app\n"},
          {"cg/app/memory.max", std::to_string(100 * kMiB) + "\n"},
          {"cg/app/memory.current", std::to_string(150 * kMiB) + "\n"}},
         0},
        {"v1 memory controller",
         {{"proc/meminfo", kMeminfo},
          {"proc/self/cgroup", "5:cpu,cpuacct:/x\n4:memory:/jobs/one\n0::/\n"},
          {"cg/memory/jobs/one/memory.limit_in_bytes", std::to_string(600 * kMiB) + "\n"},
          {"cg/memory/jobs/one/memory.usage_in_bytes", std::to_string(350 * kMiB) + "\n"},
          {"cg/memory/memory.limit_in_bytes", "9223372036854771712\n"}},
         250},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        for (const auto& [path, text] : c.files) {
            // WriteText needs the folder to be there, and these paths lie several levels deep.
            std::filesystem::create_directories(std::filesystem::path(folder / path).parent_path());
            WriteText(folder / path, text);
        }
        const std::optional<sys::MemoryRoom> room = sys::AvailableMemory(folder / "proc", folder / "cg");
        ASSERT_TRUE(room);
        // The total stays the machine's, even in the rows where a group's limit decides what is
        // available.
        EXPECT_EQ(room->total, 2048000u * 1024);
        EXPECT_EQ(room->available, c.available * kMiB);
    }
}

TEST(AvailableMemory, NothingWithoutMeminfo)
{
    TempFolder folder;
    // The folder is still empty, so neither root exists.
    EXPECT_FALSE(sys::AvailableMemory(folder / "proc", folder / "cg"));
    // The real machine's figures are there and hold together.
    const std::optional<sys::MemoryRoom> room = sys::AvailableMemory();
    ASSERT_TRUE(room);
    EXPECT_GT(room->available, 0u);
    EXPECT_LE(room->available, room->total);
}

} // namespace
