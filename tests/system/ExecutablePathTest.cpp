/*
 * Checks that the folder reported for the running test program is the build's output folder,
 * ending in a slash so that a file name can be appended directly.
 */
#include "system/ExecutablePath.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ExecutableFolder, IsTheFolderThisTestWasBuiltInto)
{
    const std::string folder = sys::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::equivalent(folder, TAVELUNE_BIN_DIR));
    EXPECT_TRUE(std::filesystem::exists(folder + "system_tests"));
}

} // namespace
