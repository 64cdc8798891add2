// A run and a second run on every kind of disk photographers use: ext4,
// xfs, btrfs, tmpfs, and memory cards' exFAT and FAT32 and NTFS through
// FUSE (no hard links, no unnamed files, no rename that refuses to replace,
// names equal in any letter case on FAT and exFAT). Each file system is
// made afresh in an image file and mounted; without root, or without its
// tools, the case is skipped with its reason.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "BatchFixture.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using converter::test::Bytes;
using converter::test::JpegFixture;
using converter::test::ReadBytes;

// Written as a camera writes it: a memory card keeps no permission bits to set.
void Put(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

const std::string kMountDisk = TAVELUNE_SOURCE_DIR "/tests/batch/mount-disk";
const std::vector<std::string> kToolsPath = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"};

class EveryDisk : public BatchFixture, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        BatchFixture::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, to make and mount file systems";
        fs::create_directory(disk);
        const testing_support::ProgramResult mount =
            testing_support::RunProgram({kMountDisk, GetParam(), image, disk}, kToolsPath);
        if (mount.exitCode != 0)
            GTEST_SKIP() << "cannot mount " << GetParam() << ": " << mount.output;
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            testing_support::RunProgram({kMountDisk, "unmount", image, disk}, kToolsPath);
        BatchFixture::TearDown();
    }

    // Names differ in letter case only: are they one file here?
    bool CaseInsensitive() const
    {
        testing_support::WriteText(disk + "/Probe", "");
        const bool same = fs::exists(disk + "/probe");
        fs::remove(disk + "/Probe");
        return same;
    }

    testing_support::TempFolder work;
    const std::string image = work / "disk.img";
    const std::string disk = work / "disk";
    bool mounted = false;
};

TEST_P(EveryDisk, ARunKeepsEveryOriginalAndASecondRunChangesNothing)
{
    const bool caseInsensitive = CaseInsensitive();
    fs::create_directory(disk + "/sub");
    const std::map<std::string, Bytes> originals = {
        {"A.JPG", JpegFixture(200, 100)}, {"a.jpeg", JpegFixture(120, 100)}, {"sub/c.jpg", JpegFixture(100, 200)}};
    for (const auto& [name, bytes] : originals) {
        Put(disk + "/" + name, bytes);
        const std::string full = disk + "/" + name;
        List(full.substr(0, full.rfind('/')), full.substr(full.rfind('/') + 1));
    }
    Traiter();

    // A.JPG in place, a.jpeg beside it as a.jpg: on a disk that takes the
    // two names for one, a.jpeg's result and thumbnail would replace
    // A.JPG's, and are refused instead.
    EXPECT_EQ(SizeOf(disk + "/A.JPG"), std::make_pair(64, 32));
    EXPECT_EQ(SizeOf(disk + "/sub/c.jpg"), std::make_pair(32, 64));
    EXPECT_EQ(SizeOf(disk + "/thumbnail/TN-A.png"), std::make_pair(32, 16));
    EXPECT_EQ(SizeOf(disk + "/sub/thumbnail/TN-c.png"), std::make_pair(16, 32));
    for (const char* name : {"A.JPG", "sub/c.jpg"}) {
        EXPECT_EQ(ReadBytes(disk + "/" + fs::path(name).parent_path().string() +
                            (fs::path(name).has_parent_path() ? "/" : "") + "Original_" +
                            fs::path(name).filename().string()),
                  originals.at(name))
            << name;
    }
    EXPECT_EQ(ReadBytes(disk + "/a.jpeg"), originals.at("a.jpeg"));
    const std::vector<QString> errors = ErrorTexts();
    if (caseInsensitive) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].contains("\n1 image(s) en échec :\n")) << errors[0].toStdString();
        EXPECT_FALSE(errors[0].contains("A.JPG")) << errors[0].toStdString();
    } else {
        EXPECT_TRUE(errors.empty()) << errors[0].toStdString();
        EXPECT_EQ(SizeOf(disk + "/a.jpg"), std::make_pair(64, 53));
        EXPECT_EQ(ReadBytes(disk + "/Original_a.jpeg"), originals.at("a.jpeg"));
    }
    for (const std::string& entry : Tree(disk))
        EXPECT_NE(fs::path(entry).filename().string().front(), '.') << entry << ": a temporary file is left";

    // The second run, with what the first one made listed too.
    const std::map<std::string, Bytes> first = ContentsOf(disk);
    rows.clear();
    boxes.boxes.clear();
    List(disk + "/", "A.JPG");
    if (!caseInsensitive) {
        List(disk + "/", "a.jpeg");
        List(disk + "/", "a.jpg");
    }
    List(disk + "/sub/", "c.jpg");
    Traiter();
    EXPECT_EQ(ContentsOf(disk), first);
    EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Disks, EveryDisk, testing::Values("ext4", "xfs", "btrfs", "tmpfs", "exfat", "fat32", "ntfs"));

} // namespace
