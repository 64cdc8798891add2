/*
 * Copies files with sys::CopyFileAsNew and checks the errno value it returns, 0 meaning success. A
 * copy must carry content, mode and times, must not touch a name already taken, and must leave no
 * temporary file whether it succeeds or fails. The folder's list of names at the end of each test
 * shows the last point.
 */
#include "system/FileCopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/FolderNames.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace {

using testing_support::ReadText;
using testing_support::TempFolder;

using testing_support::NamesIn;
using testing_support::WriteText;

TEST(CopyFileAsNew, CopiesWholeWithModeAndTimesAndNeverReplaces)
{
    TempFolder folder;
    const std::string source = folder / "photo.jpg";
    WriteText(source, std::string(300000, 'p'));
    ::chmod(source.c_str(), 0640);
    // Access time first, then modification time. The 5 nanoseconds would be lost by a copy that
    // keeps whole seconds only. They are set after the content, since writing would change the
    // modification time again.
    const struct timespec times[2] = {{1000000000, 0}, {1200000000, 5}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);

    const std::string fresh = folder / "Original_photo.jpg";
    ASSERT_EQ(sys::CopyFileAsNew(source, fresh), 0);
    EXPECT_EQ(ReadText(fresh), ReadText(source));
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(info.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(info.st_mtim.tv_nsec, 5);

    // Whatever has the name stays as it is: a file, a link (not written
    // through), even a dangling one.
    WriteText(source, "second run");
    // This file is empty, so anything written through the link would show in it.
    const std::string elsewhere = folder.file("elsewhere");
    const std::string link = folder.link("Original_link.jpg", elsewhere);
    const std::string dangling = folder.link("Original_dangling.jpg", folder / "nothing");
    for (const std::string& taken : {fresh, link, dangling}) {
        SCOPED_TRACE(taken);
        EXPECT_EQ(sys::CopyFileAsNew(source, taken), EEXIST);
    }
    // The source now says "second run", so the old content proves that the first copy was not
    // overwritten.
    EXPECT_EQ(ReadText(fresh), std::string(300000, 'p'));
    EXPECT_EQ(ReadText(elsewhere), "");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(std::filesystem::exists(folder / "nothing"));
    EXPECT_EQ(NamesIn(folder.path()),
              (std::vector<std::string>{"Original_dangling.jpg", "Original_link.jpg", "Original_photo.jpg", "elsewhere",
                                        "photo.jpg"}))
        << "no temporary left";
}

TEST(CopyFileAsNew, RefusesWhatIsNoRegularFileAndLeavesNothing)
{
    TempFolder folder;
    const std::string target = folder / "Original_x.jpg";
    const std::string fifo = folder / "fifo.jpg";
    // Opening a FIFO for reading normally waits for a writer. None ever comes here, so the call
    // must refuse it without waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string source;
        int error;
    };
    const Case cases[] = {{fifo, EINVAL}, {folder.path(), EINVAL}, {folder / "missing.jpg", ENOENT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(sys::CopyFileAsNew(c.source, target), c.error);
    }
    WriteText(target, "older backup");
    // The source is a regular file this time, so ENOENT comes from the missing target folder.
    EXPECT_EQ(sys::CopyFileAsNew(target, folder / "no-such-folder/x.jpg"), ENOENT);
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"Original_x.jpg", "fifo.jpg"})) << "no temporary left";
}

} // namespace
