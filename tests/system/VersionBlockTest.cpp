/*
 * Checks that a version block is read only from an executable that carries a whole, signed one.
 * The good input is the built program itself; the bad ones are copies altered by objcopy, or files
 * written into a temporary folder. Each bad one must give an empty result.
 */
#include "system/VersionBlock.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace {

using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteText;

const std::string kProgram = TAVELUNE_BIN_DIR "/tavelune";

// Runs objcopy on a copy of the program: `options` then the input and output.
std::string Objcopied(const TempFolder& temp, const std::string& name, const std::string& options)
{
    const std::string out = temp / name;
    const std::string command = "objcopy " + options + " '" + kProgram + "' '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
}

std::string Written(const TempFolder& temp, const std::string& name, const std::string& bytes)
{
    WriteText(temp / name, bytes);
    return temp / name;
}

TEST(VersionBlock, TheProgramCarriesFileVersion1400)
{
    const std::optional<sys::FixedFileInfo> block = sys::ReadVersionBlock(kProgram);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Signature, 0xFEEF04BDu);
    // The high half holds the major number and the low half the minor: 0x0001 and 0x0004 give 1.4,
    // and the zero below adds .0.0.
    EXPECT_EQ(block->FileVersionMS, 0x00010004u);
    EXPECT_EQ(block->FileVersionLS, 0x00000000u);
}

TEST(VersionBlock, AnExecutableWithoutTheBlockHasNone)
{
    EXPECT_FALSE(sys::RunningExecutableVersion()) << "the tests do not carry the program's block";
    TempFolder temp;
    EXPECT_FALSE(sys::ReadVersionBlock(Objcopied(temp, "removed", "--remove-section=.tavelune_version")));
}

// A damaged or foreign block, and files that are no executable at all.
TEST(VersionBlock, RefusesEverythingButAWholeSignedBlock)
{
    TempFolder temp;
    const std::string whole(52, '\0');
    std::string unsigned_ = whole;
    // The signature in little-endian byte order plus 36 zeros makes 40 bytes, 12 fewer than the
    // whole block, so a right signature alone must not suffice.
    std::string signedButShort = "\xBD\x04\xEF\xFE" + std::string(36, '\0');
    const std::string shortBlock = Written(temp, "short.bin", signedButShort);
    const std::string noSignature = Written(temp, "nosig.bin", unsigned_);
    const std::string program = ReadText(kProgram);
    // A plain blocking open of a pipe for reading waits for a writer, and none comes here, so such
    // a reader would hang the test.
    ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0644), 0);
    // The "headless" copy lacks the end of the file, where an ELF section header table usually
    // sits.
    const std::string cases[] = {
        Objcopied(temp, "short", "--update-section .tavelune_version=" + shortBlock),
        Objcopied(temp, "unsigned", "--update-section .tavelune_version=" + noSignature),
        Written(temp, "text", "not a program at all"),
        Written(temp, "truncated", program.substr(0, 200)),
        Written(temp, "headless", program.substr(0, program.size() - 4096)),
        Written(temp, "empty", ""),
        temp / "pipe",
        temp.path(),
        temp / "missing",
    };
    for (const std::string& path : cases)
        EXPECT_FALSE(sys::ReadVersionBlock(path)) << path;
}

} // namespace
