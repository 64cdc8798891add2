// A new file written whole and then placed: it has no name, or only a hidden
// one, until it takes its target's, and nothing of it stays if it never does.
#include "system/WholeFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "support/FileMode.h"
#include "support/FolderNames.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"
#include "support/UnnamedFilesRefused.h"

namespace {

using testing_support::NamesIn;
using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteText;

// Unnamed: as this file system allows; Named: no unnamed files, so a hidden
// name while written; MemoryCard: neither unnamed files, nor hard links, nor
// a rename that refuses to replace, nor permission bits (FAT, exFAT).
enum class Files { Unnamed, Named, MemoryCard };

std::span<const std::uint8_t> BytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

ino_t InodeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

// Each test runs as the file system allows (unnamed files), and once more in
// a child process for which no file system makes unnamed files, where the
// new file has a hidden name while it is written.
class WholeFileTest : public testing::TestWithParam<Files> {
protected:
    template <class Checks>
    void Run(Checks checks)
    {
        if (GetParam() == Files::Unnamed) {
            checks();
            return;
        }
        EXPECT_EXIT(
            {
                const bool limited = GetParam() == Files::Named ? testing_support::RefuseUnnamedFiles()
                                                                : testing_support::BehaveAsAMemoryCard();
                if (!limited)
                    ::_exit(2);
                checks();
                ::_exit(HasFailure() ? 1 : 0);
            },
            testing::ExitedWithCode(0), "");
    }

    // What the folder shows while the file is written: its hidden name, if
    // any, beside what was there.
    void ExpectNamesWhileWritten(const sys::WholeFile& file, std::vector<std::string> names)
    {
        if (GetParam() != Files::Unnamed) {
            const std::string hidden = std::filesystem::path(file.HiddenPath()).filename().string();
            EXPECT_EQ(hidden.substr(0, 10), ".photo.jpg") << file.HiddenPath();
            EXPECT_EQ(sys::HiddenNameTarget(hidden), "photo.jpg");
            names.push_back(hidden);
            std::sort(names.begin(), names.end());
        } else {
            EXPECT_EQ(file.HiddenPath(), "");
        }
        EXPECT_EQ(NamesIn(folder.path()), names);
    }

    TempFolder folder;
    const std::string photo = folder / "photo.jpg";
};

TEST_P(WholeFileTest, ReplaceGivesTheTargetTheWholeFileAndNothingElse)
{
    Run([&] {
        const std::string pointee = folder.file("elsewhere");
        struct Case {
            const char* what;
            std::function<void()> prepare;
        } cases[] = {
            {"a new name", [] {}},
            {"a file", [&] { WriteText(photo, "old"); }},
            {"a link, replaced itself", [&] { folder.link("photo.jpg", pointee); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            std::filesystem::remove(photo);
            c.prepare();
            const std::vector<std::string> before = NamesIn(folder.path());
            std::optional<ino_t> old;
            if (std::filesystem::exists(std::filesystem::symlink_status(photo)))
                old = InodeOf(photo);
            sys::WholeFile file;
            ASSERT_EQ(file.Create(photo), 0);
            ASSERT_EQ(file.Write(BytesOf("new contents")), 0);
            ASSERT_EQ(file.SetMode(0640), 0);
            ExpectNamesWhileWritten(file, before);
            ASSERT_EQ(file.Replace(), 0);
            EXPECT_EQ(ReadText(photo), "new contents");
            EXPECT_FALSE(std::filesystem::is_symlink(photo));
            if (GetParam() != Files::MemoryCard) {
                EXPECT_EQ(testing_support::ModeOf(photo), 0640u);
            }
            if (old) {
                EXPECT_NE(InodeOf(photo), *old);
            }
            EXPECT_EQ(ReadText(pointee), "");
            EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"elsewhere", "photo.jpg"}));
        }
    });
}

TEST_P(WholeFileTest, PlaceNewTakesOnlyAFreeNameAndAnAbandonedFileLeavesNothing)
{
    Run([&] {
        WriteText(photo, "kept");
        const std::string link = folder.link("link.jpg", "photo.jpg");
        const std::string dangling = folder.link("dangling.jpg", "nothing");
        const std::vector<std::string> names = NamesIn(folder.path());
        for (const std::string& taken : {photo, link, dangling}) {
            SCOPED_TRACE(taken);
            sys::WholeFile file;
            ASSERT_EQ(file.Create(taken), 0);
            ASSERT_EQ(file.Write(BytesOf("new")), 0);
            EXPECT_EQ(file.PlaceNew(), EEXIST);
        }
        {
            sys::WholeFile abandoned;
            ASSERT_EQ(abandoned.Create(photo), 0);
            ASSERT_EQ(abandoned.Write(BytesOf("never placed")), 0);
        }
        EXPECT_EQ(NamesIn(folder.path()), names);
        EXPECT_EQ(ReadText(photo), "kept");
        EXPECT_FALSE(std::filesystem::exists(folder / "nothing"));

        const std::string fresh = folder / "fresh.jpg";
        sys::WholeFile file;
        ASSERT_EQ(file.Create(fresh), 0);
        ASSERT_EQ(file.Write(BytesOf("placed")), 0);
        ASSERT_EQ(file.PlaceNew(), 0);
        EXPECT_EQ(ReadText(fresh), "placed");
        EXPECT_EQ(NamesIn(folder.path()).size(), names.size() + 1);
    });
}

TEST(WholeFile, CreateFailsWhereNoFileCanBeMade)
{
    TempFolder folder;
    sys::WholeFile file;
    EXPECT_EQ(file.Create(folder / "missing/photo.jpg"), ENOENT);
}

// An empty file at the name is what a power cut leaves of a placement
// without hard links: it is taken over. A file with anything in it is not.
TEST_P(WholeFileTest, PlaceNewTakesOverAnEmptyFileOnly)
{
    Run([&] {
        for (const char* old : {"", "x"}) {
            SCOPED_TRACE(std::string("old contents: \"") + old + "\"");
            WriteText(photo, old);
            sys::WholeFile file;
            ASSERT_EQ(file.Create(photo), 0);
            ASSERT_EQ(file.Write(BytesOf("new")), 0);
            EXPECT_EQ(file.PlaceNew(), *old ? EEXIST : 0);
            EXPECT_EQ(ReadText(photo), *old ? old : "new");
        }
        EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"photo.jpg"}));
    });
}

// A placement whose last rename fails (here its file has gone from under
// it) leaves the name as free as it found it: on a memory card, not even
// the empty file that held the name meanwhile.
TEST_P(WholeFileTest, PlaceNewThatFailsLeavesTheNameFree)
{
    if (GetParam() == Files::Unnamed)
        GTEST_SKIP() << "an unnamed file has no name to lose";
    Run([&] {
        sys::WholeFile file;
        ASSERT_EQ(file.Create(photo), 0);
        ASSERT_EQ(file.Write(BytesOf("lost meanwhile")), 0);
        ASSERT_EQ(::unlink(file.HiddenPath().c_str()), 0);
        EXPECT_NE(file.PlaceNew(), 0);
        EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{});
    });
}

// Names that only look like what a file being written leaves: a desktop's
// own hidden files, other letters after the last dot.
TEST(WholeFile, HiddenNameTargetIsFoundInTheConvertersPatternOnly)
{
    const std::string longName(300, 'x');
    const struct {
        std::string entry, target;
    } cases[] = {
        {".photo.jpg.Ab3dE9", "photo.jpg"},
        {"." + longName.substr(0, 200) + ".zzzzzz", longName.substr(0, 200)},
        {"._photo.jpg", ""},
        {".photo.jpg", ""},
        {".photo.jpg.Ab3dE", ""},
        {".photo.jpg.Ab-dE9", ""},
        {"photo.jpg.Ab3dE9", ""},
        {"..Ab3dE9", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys::HiddenNameTarget(c.entry), c.target) << c.entry;
    EXPECT_EQ(sys::HiddenNameTargetOf(longName), longName.substr(0, 200));
}

INSTANTIATE_TEST_SUITE_P(Files, WholeFileTest, testing::Values(Files::Unnamed, Files::Named, Files::MemoryCard),
                         [](const testing::TestParamInfo<Files>& info) {
                             return info.param == Files::Unnamed ? std::string("Unnamed")
                                 : info.param == Files::Named    ? std::string("Hidden")
                                                                 : std::string("MemoryCard");
                         });

} // namespace
