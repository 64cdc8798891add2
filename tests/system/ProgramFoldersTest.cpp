#include "system/ProgramFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "support/FileMode.h"
#include "support/FolderNames.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"
#include "system/ExecutablePath.h"

namespace {

namespace fs = std::filesystem;
using testing_support::IsRealFolder;
using testing_support::ModeOf;
using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::Tree;

// What the probe writes into its settings file.
const std::string kWrittenSetting = "[FMain]\r\nRadioButton2=1\r\n";

TEST(ProgramFolders, TheBuildFolderIsPortable)
{
    EXPECT_FALSE(sys::RunsInstalled());
    EXPECT_EQ(sys::SettingsFilePath(), sys::ExecutableFolder() + "system_tests.ini");
    EXPECT_EQ(sys::PreviewCacheFolder(), sys::ExecutableFolder() + "temp/");
}

TEST(ProgramFolders, TestsCanPointThemElsewhereAndBack)
{
    sys::SetProgramFoldersForTesting("/tmp/x/settings.ini", "/tmp/x/cache/");
    EXPECT_EQ(sys::SettingsFilePath(), "/tmp/x/settings.ini");
    EXPECT_EQ(sys::PreviewCacheFolder(), "/tmp/x/cache/");
    sys::SetProgramFoldersForTesting({}, {});
    EXPECT_EQ(sys::PreviewCacheFolder(), sys::ExecutableFolder() + "temp/");
}

// A copy of the probe in a folder of its own, run with the XDG folders and
// the home folder pointed into the temporary folder.
class ProbeCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(appFolder);
        fs::copy_file(TAVELUNE_BIN_DIR "/program_folders_probe", probe);
        temp.folder("home");
    }

    void Mark() { std::ofstream(appFolder + "/" + sys::kInstalledMark) << "installed\n"; }

    // By default the probe runs as the owner of its folder: run as root, it
    // runs as another user to whom everything is given, since root may write
    // into any folder. `asRoot` keeps root and its own files. `rootsOwn` is a
    // path left to root, a folder planted by someone else.
    testing_support::ProgramResult Run(bool folderWritable, bool asRoot = false, const std::string& rootsOwn = {})
    {
        std::optional<uid_t> user;
        if (::geteuid() == 0 && !asRoot) {
            user = kOtherUser;
            for (const auto& entry : fs::recursive_directory_iterator(temp.path())) {
                EXPECT_EQ(::lchown(entry.path().c_str(), kOtherUser, kOtherUser), 0);
            }
            EXPECT_EQ(::chown(temp.path().c_str(), kOtherUser, kOtherUser), 0);
            if (!rootsOwn.empty()) {
                EXPECT_EQ(::chown(rootsOwn.c_str(), 0, 0), 0);
            }
        }
        EXPECT_EQ(::chmod(appFolder.c_str(), folderWritable ? 0755 : 0555), 0);
        auto result = testing_support::RunProgram(
            {probe},
            {"HOME=" + temp / "home", "XDG_CONFIG_HOME=" + temp / "config", "XDG_CACHE_HOME=" + temp / "cache"}, user);
        ::chmod(appFolder.c_str(), 0755);
        return result;
    }

    static constexpr uid_t kOtherUser = 65534;
    TempFolder temp;
    std::string appFolder = temp / "prefix/lib/tavelune";
    std::string probe = appFolder + "/program_folders_probe";
};

// Where a copy keeps its files, by the install mark beside it, the rights on
// its folder and who runs it.
struct Placement {
    const char* name;
    bool marked;
    bool folderWritable;
    bool asRoot; // root, for whom the folder's mode bits do not count
    bool inXdgFolders;
};

void PrintTo(const Placement& placement, std::ostream* os) { *os << placement.name; }

class ProbePlacement : public ProbeCopy, public ::testing::WithParamInterface<Placement> {};

TEST_P(ProbePlacement, KeepsItsFilesWhereItsInstallSays)
{
    const Placement& c = GetParam();
    if (c.asRoot && ::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    if (c.marked)
        Mark();
    const auto appFolderBefore = Tree(appFolder);

    const auto result = Run(c.folderWritable, c.asRoot);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    if (!c.inXdgFolders) {
        EXPECT_EQ(result.output, appFolder + "/program_folders_probe.ini\n" + appFolder + "/temp/\n");
        EXPECT_EQ(ReadText(appFolder + "/program_folders_probe.ini"), kWrittenSetting);
        EXPECT_TRUE(fs::is_directory(appFolder + "/temp")) << "a missing cache folder is made again";
        EXPECT_FALSE(fs::exists(temp / "config"));
        EXPECT_FALSE(fs::exists(temp / "cache"));
        return;
    }
    EXPECT_EQ(result.output, temp / "config/tavelune/tavelune.ini\n" + temp / "cache/tavelune/previews/\n");
    for (const std::string& folder : {temp / "config/tavelune", temp / "cache/tavelune/previews"}) {
        EXPECT_TRUE(IsRealFolder(folder)) << folder;
        EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    }
    EXPECT_EQ(ReadText(temp / "config/tavelune/tavelune.ini"), kWrittenSetting);
    EXPECT_EQ(Tree(appFolder), appFolderBefore);
    EXPECT_TRUE(fs::is_empty(temp / "home"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProbePlacement,
                         ::testing::Values(Placement{"CopyInAWritableFolder", false, true, false, false},
                                           Placement{"CopyInAReadOnlyFolder", false, false, false, true},
                                           Placement{"InstallInAPrefixOfItsUser", true, true, false, true},
                                           Placement{"InstallInAReadOnlyPrefixRunByRoot", true, false, true, true},
                                           Placement{"InstallInAWritablePrefixRunByRoot", true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProbeCopy, InstalledRefusesACacheFolderOfSomeoneElse)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can leave a folder of another user";
    fs::create_directories(temp / "cache/tavelune");
    const auto result = Run(false, false, temp / "cache/tavelune");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("autre utilisateur"), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(temp / "cache/tavelune/previews"));
}

} // namespace
