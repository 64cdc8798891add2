/*
 * Has sys::MakePrivateFolder build a chain of folders below a base and checks the returned path,
 * the modes and what was there before. Missing folders are made with mode 0700, the user's own are
 * tightened to it, and planted links are replaced. A file in the way, a folder of another user, a
 * base open to others or a name that is not a single plain one throws std::runtime_error.
 */
#include "system/PrivateFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "support/FileMode.h"
#include "support/TempFolder.h"

namespace {

using testing_support::IsRealFolder;
using testing_support::ModeOf;
using testing_support::TempFolder;

// The base is only a path at first. Tests that need it to exist create it themselves, with the
// mode they want to try.
class PrivateFolder : public ::testing::Test {
protected:
    TempFolder temp;
    std::string base = temp / "cache";
};

TEST_F(PrivateFolder, CreatesTheMissingChainForThisUserOnly)
{
    const std::string made = sys::MakePrivateFolder(base, {"tavelune", "previews"});
    EXPECT_EQ(made, base + "/tavelune/previews/");
    for (const std::string& folder : {base, base + "/tavelune", base + "/tavelune/previews"}) {
        EXPECT_TRUE(IsRealFolder(folder)) << folder;
        EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    }
    // A second call finds everything in place and keeps what is inside.
    const std::string kept = temp.file("cache/tavelune/previews/kept");
    // The base now ends in a slash, and the result must still be the same text, without a doubled
    // slash.
    EXPECT_EQ(sys::MakePrivateFolder(base + "/", {"tavelune", "previews"}), made);
    EXPECT_TRUE(std::filesystem::exists(kept));
}

TEST_F(PrivateFolder, TakesBackAFolderOthersCouldRead)
{
    temp.folder("cache");
    temp.folder("cache/tavelune");
    ASSERT_EQ(::chmod((base + "/tavelune").c_str(), 0777), 0);
    sys::MakePrivateFolder(base, {"tavelune"});
    EXPECT_EQ(ModeOf(base + "/tavelune"), 0700u);
}

// A link planted where one of the folders goes is removed and replaced;
// what it pointed to is left as it was.
class PlantedLink : public PrivateFolder, public ::testing::WithParamInterface<const char*> {};

// The parameter names the level at which the link sits: "tavelune" is the first folder below the
// base, "previews" the second.
TEST_P(PlantedLink, IsReplacedByARealFolder)
{
    const std::string level = GetParam();
    temp.folder("cache");
    temp.folder("elsewhere");
    const std::string victim = temp.file("elsewhere/victim");
    // For the deeper link, its parent must first exist as a real folder.
    if (level == "previews")
        temp.folder("cache/tavelune");
    temp.link(level == "previews" ? "cache/tavelune/previews" : "cache/tavelune", temp / "elsewhere");

    const std::string made = sys::MakePrivateFolder(base, {"tavelune", "previews"});
    EXPECT_TRUE(IsRealFolder(base + "/tavelune"));
    EXPECT_TRUE(IsRealFolder(made));
    EXPECT_TRUE(std::filesystem::exists(victim));
    // A chmod that followed the link would have made this 0700.
    EXPECT_EQ(ModeOf(temp / "elsewhere"), 0755u);
    // With the link at the upper level, following it would have created previews in here.
    EXPECT_FALSE(std::filesystem::exists(temp / "elsewhere/previews"));
}

INSTANTIATE_TEST_SUITE_P(AtEachLevel, PlantedLink, ::testing::Values("tavelune", "previews"));

TEST_F(PrivateFolder, RefusesAFileWhereAFolderGoesAndLeavesIt)
{
    temp.folder("cache");
    const std::string file = temp.file("cache/tavelune");
    // Unlike a link, a file is not removed to make room, since it may hold something of the
    // user's.
    EXPECT_THROW(sys::MakePrivateFolder(base, {"tavelune"}), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST_F(PrivateFolder, RefusesAFolderOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    temp.folder("cache");
    const std::string theirs = temp.folder("cache/tavelune");
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_THROW(sys::MakePrivateFolder(base, {"tavelune"}), std::runtime_error);
    // The mode is unchanged, so the refusal came before any attempt to tighten it.
    EXPECT_EQ(ModeOf(theirs), 0755u);
}

TEST_F(PrivateFolder, RefusesABaseAnyoneMaySwapFoldersIn)
{
    temp.folder("cache");
    ASSERT_EQ(::chmod(base.c_str(), 0777), 0);
    EXPECT_THROW(sys::MakePrivateFolder(base, {"tavelune"}), std::runtime_error);
    // The base is judged before anything is created in it.
    EXPECT_FALSE(std::filesystem::exists(base + "/tavelune"));

    // The sticky bit, as on /tmp, keeps others from renaming our folder.
    ASSERT_EQ(::chmod(base.c_str(), 01777), 0);
    EXPECT_EQ(sys::MakePrivateFolder(base, {"tavelune"}), base + "/tavelune/");
}

TEST_F(PrivateFolder, RefusesNamesThatWouldLeaveTheBase)
{
    // ".." would climb out of the base, "." and "" would name the folder itself, and "a/b" would
    // slip in a second level.
    for (const char* name : {"..", ".", "a/b", ""})
        EXPECT_THROW(sys::MakePrivateFolder(base, {name}), std::runtime_error) << name;
    EXPECT_THROW(sys::MakePrivateFolder("relative/cache", {"tavelune"}), std::runtime_error);
    // A relative base would otherwise have been created below the current folder.
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

} // namespace
