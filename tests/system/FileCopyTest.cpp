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

TEST(CopyFileReplacing, CopiesWholeAndReplacesTheTargetItself)
{
    TempFolder folder;
    const std::string source = folder / "photo.jpg";
    WriteText(source, std::string(300000, 'p'));
    ::chmod(source.c_str(), 0640);

    const std::string fresh = folder / "Original_photo.jpg";
    ASSERT_EQ(sys::CopyFileReplacing(source, fresh), 0);
    EXPECT_EQ(ReadText(fresh), ReadText(source));
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    WriteText(source, "second run");
    ASSERT_EQ(sys::CopyFileReplacing(source, fresh), 0);
    EXPECT_EQ(ReadText(fresh), "second run");

    // A link in the target's place is replaced, not written through.
    const std::string elsewhere = folder.file("elsewhere");
    const std::string link = folder.link("Original_link.jpg", elsewhere);
    ASSERT_EQ(sys::CopyFileReplacing(source, link), 0);
    EXPECT_EQ(ReadText(elsewhere), "");
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadText(link), "second run");
    EXPECT_EQ(NamesIn(folder.path()),
              (std::vector<std::string>{"Original_link.jpg", "Original_photo.jpg", "elsewhere", "photo.jpg"}));
}

TEST(CopyFileReplacing, RefusesWhatIsNoRegularFileAndLeavesTheTargetAsItWas)
{
    TempFolder folder;
    const std::string target = folder / "Original_x.jpg";
    WriteText(target, "older backup");
    const std::string fifo = folder / "fifo.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string source;
        int error;
    };
    const Case cases[] = {{fifo, EINVAL}, {folder.path(), EINVAL}, {folder / "missing.jpg", ENOENT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(sys::CopyFileReplacing(c.source, target), c.error);
        EXPECT_EQ(ReadText(target), "older backup");
    }
    EXPECT_EQ(sys::CopyFileReplacing(target, folder / "no-such-folder/x.jpg"), ENOENT);
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"Original_x.jpg", "fifo.jpg"})) << "no temporary left";
}

} // namespace
