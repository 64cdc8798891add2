#include "system/ProgramFolders.h"

#include <gtest/gtest.h>

#include "system/ExecutablePath.h"

namespace {

TEST(ProgramFolders, PortableProgramKeepsItsFilesBesideTheExecutable)
{
    EXPECT_EQ(sys::SettingsFilePath(), sys::ExecutableFolder() + "system_tests.ini");
    EXPECT_EQ(sys::PreviewCacheFolder(), sys::ExecutableFolder() + "temp/");
    EXPECT_EQ(sys::ConverterProgramPath(), sys::ExecutableFolder() + "nconvert");
}

TEST(ProgramFolders, TestsCanPointThemElsewhereAndBack)
{
    sys::SetProgramFoldersForTesting("/tmp/x/settings.ini", "/tmp/x/cache/");
    EXPECT_EQ(sys::SettingsFilePath(), "/tmp/x/settings.ini");
    EXPECT_EQ(sys::PreviewCacheFolder(), "/tmp/x/cache/");
    sys::SetProgramFoldersForTesting({}, {});
    EXPECT_EQ(sys::PreviewCacheFolder(), sys::ExecutableFolder() + "temp/");
}

} // namespace
