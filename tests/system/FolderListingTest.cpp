/*
 * Lists real folders through sys::ListFolder, which takes folder and pattern in one string split
 * at the last slash, and sys::ListWholeFolder, which takes the folder alone. The fixture fills a
 * temporary folder with files, folders, links and a FIFO, and the results are compared as maps
 * from name to kind. The tests after it cover folders that cannot be opened, which give an empty
 * list and no error, and paths with no folder part.
 */
#include "system/FolderListing.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

using sys::EntryKind;
using testing_support::TempFolder;

// The system gives entries in no fixed order, so they are compared as a map. A map would hide a
// name listed twice, hence the check on what emplace returns.
std::map<std::string, EntryKind> ByName(const std::vector<sys::FolderEntry>& entries)
{
    std::map<std::string, EntryKind> byName;
    for (const sys::FolderEntry& entry : entries) {
        const bool fresh = byName.emplace(entry.name, entry.kind).second;
        EXPECT_TRUE(fresh) << "listed twice: " << entry.name;
    }
    return byName;
}

std::map<std::string, EntryKind> Listed(const std::string& folderAndPattern)
{
    return ByName(sys::ListFolder(folderAndPattern));
}

// One folder holding every kind of entry the walk has to tell apart.
class FolderListingTest : public testing::Test {
protected:
    // x.jpg is a folder with a photo's name, and the links lead to a folder, to a file and to
    // nothing, so neither the name nor the entry's own type is enough to tell the kind.
    void SetUp() override
    {
        temp.file("a.jpg");
        temp.file("B.JPG");
        temp.file("notes.txt");
        temp.file(".hidden.jpg");
        temp.folder(".hidden-folder");
        temp.folder("x.jpg");
        temp.file(badName);
        temp.folder("real");
        temp.link("folder-link", temp / "real");
        temp.link("file-link.jpg", temp / "a.jpg");
        temp.link("broken-link.jpg", temp / "nothing-here");
        ASSERT_EQ(mkfifo((temp / "pipe.jpg").c_str(), 0644), 0);
    }

    TempFolder temp;
    const std::string badName = "bad\xff\xfe name.jpg"; // not valid UTF-8
};

TEST_F(FolderListingTest, StarDotStarListsEveryEntryWithItsKind)
{
    // "*.*" also takes names without a dot, such as "real", and the entries "." and ".." are not
    // listed. A link to a file counts as a file, one to a folder has its own kind, and a broken
    // one is Other.
    const std::map<std::string, EntryKind> expected = {
        {"a.jpg", EntryKind::File},
        {"B.JPG", EntryKind::File},
        {"notes.txt", EntryKind::File},
        {".hidden.jpg", EntryKind::File},
        {".hidden-folder", EntryKind::Folder},
        {"x.jpg", EntryKind::Folder},
        {badName, EntryKind::File},
        {"real", EntryKind::Folder},
        {"folder-link", EntryKind::FolderLink},
        {"file-link.jpg", EntryKind::File},
        {"broken-link.jpg", EntryKind::Other},
        {"pipe.jpg", EntryKind::Other},
    };
    EXPECT_EQ(Listed(temp / "*.*"), expected);
    EXPECT_EQ(ByName(sys::ListWholeFolder(temp.path())), expected);
    EXPECT_EQ(ByName(sys::ListWholeFolder(temp.path() + "/")), expected);
}

TEST_F(FolderListingTest, PatternSelectsNamesIgnoringCase)
{
    // Unlike in a shell, the star also matches a leading dot, so .hidden.jpg is listed. The
    // pattern looks at names alone: the folder x.jpg and the FIFO come along with their kinds.
    const std::map<std::string, EntryKind> expected = {
        {"a.jpg", EntryKind::File},
        {"B.JPG", EntryKind::File},
        {".hidden.jpg", EntryKind::File},
        {"x.jpg", EntryKind::Folder},
        {badName, EntryKind::File},
        {"file-link.jpg", EntryKind::File},
        {"broken-link.jpg", EntryKind::Other},
        {"pipe.jpg", EntryKind::Other},
    };
    EXPECT_EQ(Listed(temp / "*.jpg"), expected);
}

TEST_F(FolderListingTest, NameBytesComeBackUnchanged)
{
    const auto listed = Listed(temp / "bad*");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.begin()->first, badName);
}

// What follows the last slash is the pattern, here empty. ListWholeFolder takes the same string as
// the folder itself and lists it.
TEST_F(FolderListingTest, EmptyPatternFindsNothing) { EXPECT_TRUE(sys::ListFolder(temp.path() + "/").empty()); }

TEST(FolderListing, FolderThatCannotBeOpenedYieldsNothing)
{
    TempFolder temp;
    temp.file("plain.jpg");
    EXPECT_TRUE(sys::ListFolder(temp / "missing/*.*").empty());
    // Here a file stands where the folder should be, which fails like a missing one.
    EXPECT_TRUE(sys::ListFolder(temp / "plain.jpg/*.*").empty());
    EXPECT_TRUE(sys::ListWholeFolder(temp / "missing").empty());
    EXPECT_TRUE(sys::ListWholeFolder(temp / "plain.jpg").empty());

    if (geteuid() == 0)
        GTEST_SKIP() << "root reads a folder whatever its mode";
    const std::string locked = temp.folder("locked");
    temp.file("locked/inside.jpg");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    // Both lists are taken while the folder is locked and checked once its mode is restored.
    const auto listed = sys::ListFolder(locked + "/*.*");
    const auto whole = sys::ListWholeFolder(locked);
    chmod(locked.c_str(), 0755); // let the temporary folder be removed
    EXPECT_TRUE(listed.empty());
    EXPECT_TRUE(whole.empty());
}

TEST(FolderListing, EmptyFolderPartMeansTheRoot)
{
    struct stat tmp;
    ASSERT_EQ(lstat("/tmp", &tmp), 0);
    // The last slash is also the first, so the folder part is empty and the pattern is "tmp".
    const auto listed = Listed("/tmp");
    ASSERT_EQ(listed.count("tmp"), 1u);
    // On some systems /tmp is a link. lstat does not follow it, so the expected kind fits either
    // case.
    EXPECT_EQ(listed.at("tmp"), S_ISDIR(tmp.st_mode) ? EntryKind::Folder : EntryKind::FolderLink);
}

TEST(FolderListing, NoSlashMeansTheCurrentFolder)
{
    TempFolder temp;
    temp.file("here.jpg");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back right after the listing,
    // before the temporary folder is removed.
    std::filesystem::current_path(temp.path());
    const auto listed = Listed("*.jpg");
    std::filesystem::current_path(previous);
    EXPECT_EQ(listed, (std::map<std::string, EntryKind>{{"here.jpg", EntryKind::File}}));
}

} // namespace
