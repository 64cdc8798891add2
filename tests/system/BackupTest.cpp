// The backup made before a photo is converted: a second name of the photo,
// or a copy where the file system gives no hard link.
#include "system/Backup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/FolderNames.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace {

using testing_support::NamesIn;
using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteText;

struct stat StatusOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

TEST(MakeBackup, GivesThePhotoASecondNameAndNeverReplacesOne)
{
    TempFolder folder;
    const std::string photo = folder / "photo.jpg";
    WriteText(photo, "the original");
    ::chmod(photo.c_str(), 0604);
    const std::string backup = folder / "Original_photo.jpg";
    ASSERT_EQ(sys::MakeBackup(photo, backup), 0);
    const struct stat made = StatusOf(backup);
    EXPECT_EQ(made.st_ino, StatusOf(photo).st_ino) << "the same file, owner, mode and times";
    EXPECT_EQ(made.st_nlink, 2u);

    // A second time, or over any other file: EEXIST, and both stay.
    const std::string other = folder / "other.jpg";
    WriteText(other, "another photo");
    for (const std::string& source : {photo, other}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(sys::MakeBackup(source, backup), EEXIST);
        EXPECT_EQ(StatusOf(backup).st_ino, made.st_ino);
    }
    EXPECT_EQ(ReadText(other), "another photo");

    // Converted in place afterwards (a new file renamed over the photo), the
    // backup keeps the original.
    WriteText(folder / "new", "reduced");
    ASSERT_EQ(::rename((folder / "new").c_str(), photo.c_str()), 0);
    EXPECT_EQ(ReadText(backup), "the original");
    EXPECT_EQ(ReadText(photo), "reduced");
}

TEST(MakeBackup, ALinkedPhotoIsLinkedItselfNotFollowed)
{
    TempFolder folder;
    const std::string pointee = folder / "elsewhere.jpg";
    WriteText(pointee, "the original");
    const std::string link = folder.link("photo.jpg", "elsewhere.jpg");
    const std::string backup = folder / "Original_photo.jpg";
    ASSERT_EQ(sys::MakeBackup(link, backup), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(backup));
    EXPECT_EQ(StatusOf(backup).st_ino, StatusOf(link).st_ino);
    EXPECT_EQ(StatusOf(pointee).st_nlink, 1u) << "no name given to what it points to";
    EXPECT_EQ(ReadText(backup), "the original");
}

TEST(MakeBackup, WithoutAHardLinkCopiesWholeAndStillReplacesNothing)
{
    // No hard link reaches from one file system to another: link fails with
    // EXDEV, as it fails where a file system has no hard links at all.
    TempFolder folder;
    const std::filesystem::path shared = "/dev/shm";
    struct stat here {
    }, there{};
    if (::stat(folder.path().c_str(), &here) != 0 || ::stat(shared.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev || ::access(shared.c_str(), W_OK) != 0)
        GTEST_SKIP() << "needs /dev/shm writable, on a file system of its own";
    std::string other = (shared / "tavelune-backup-XXXXXX").string();
    ASSERT_NE(::mkdtemp(other.data()), nullptr);
    const std::string photo = folder / "photo.jpg";
    WriteText(photo, std::string(200000, 'o'));
    ::chmod(photo.c_str(), 0640);
    const std::string backup = other + "/Original_photo.jpg";
    const int made = sys::MakeBackup(photo, backup);
    const int again = sys::MakeBackup(photo, backup);
    const std::string copied = made == 0 ? ReadText(backup) : std::string();
    const struct stat copy = StatusOf(backup);
    const std::vector<std::string> names = NamesIn(other);
    std::filesystem::remove_all(other);

    ASSERT_EQ(made, 0);
    EXPECT_EQ(copied, std::string(200000, 'o'));
    EXPECT_EQ(copy.st_mode & 0777, 0640u);
    EXPECT_EQ(copy.st_mtim.tv_sec, StatusOf(photo).st_mtim.tv_sec);
    EXPECT_EQ(again, EEXIST);
    EXPECT_EQ(names, std::vector<std::string>{"Original_photo.jpg"}) << "no temporary left";
}

TEST(MakeBackup, FailsWithoutLeavingAnything)
{
    TempFolder folder;
    const std::string backup = folder / "Original_missing.jpg";
    EXPECT_EQ(sys::MakeBackup(folder / "missing.jpg", backup), ENOENT);
    EXPECT_EQ(sys::MakeBackup(folder.path(), backup), EINVAL) << "a folder has no second name, and is no file to copy";
    EXPECT_TRUE(NamesIn(folder.path()).empty());
}

} // namespace
