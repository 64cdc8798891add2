// Sources and targets that are not plain writable files of the user's own:
// FIFOs, devices, folders, links, protected files and files of another
// owner. Each is refused with one line, or handled without touching
// anything but the target's own name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "NconvertProcess.h"
#include "support/TempFolder.h"

namespace converter::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

RunResult Convert(const std::string& from, const std::string& to, const RunLimits& limits = {})
{
    return RunNconvert({"-out", "jpeg", "-o", to, "-ratio", "-resize", "120", "120", from}, limits);
}

void ExpectRefusal(const RunResult& run, const std::string& file, const std::string& reason)
{
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(run.printedOneErrorLine()) << run.err;
    EXPECT_NE(run.err.find(file + ": " + reason), std::string::npos) << run.err;
}

struct stat StatusOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

class FileKindsTest : public testing::Test {
protected:
    void SetUp() override { WriteBytes(photo, JpegFixture(320, 240)); }

    testing_support::TempFolder dir;
    const std::string photo = dir / "photo.jpg";
};

TEST_F(FileKindsTest, ASourceThatIsNoRegularFileIsRefusedAtOnce)
{
    // A FIFO without a writer would block a plain open forever.
    const std::string fifo = dir / "fifo.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = dir.folder("folder.jpg");
    struct Case {
        std::string source, reason;
    } cases[] = {
        {fifo, "is not a regular file"},
        {dir.link("link to fifo.jpg", fifo), "is not a regular file"},
        {"/dev/zero", "is not a regular file"}, // only read
        {folder, "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string output = dir / "out.jpg";
        ExpectRefusal(Convert(c.source, output), c.source, c.reason);
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST_F(FileKindsTest, ATargetThatIsNoRegularFileIsLeftAlone)
{
    std::vector<std::string> targets = {dir / "fifo.jpg"};
    ASSERT_EQ(::mkfifo(targets[0].c_str(), 0644), 0);
    const std::string device = dir / "null.jpg";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets.push_back(device);
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const struct stat before = StatusOf(target);
        ExpectRefusal(Convert(photo, target), target, "is not a regular file");
        const struct stat after = StatusOf(target);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    EXPECT_EQ(NamesIn(dir.path()).size(), targets.size() + 1) << "no temporary file left";
}

TEST_F(FileKindsTest, ATargetItsOwnerMayNotWriteIsRefused)
{
    // Whoever runs it (root may write anything): the owner's bit says the
    // picture is protected. In place as well as onto another file.
    for (const mode_t mode : {0444, 0400, 0466}) {
        SCOPED_TRACE(mode);
        const std::string target = dir / "kept.jpg";
        WriteBytes(target, {1, 2, 3}, mode);
        ::chmod(target.c_str(), mode);
        ExpectRefusal(Convert(photo, target), target, "is read-only");
        EXPECT_EQ(ReadBytes(target), (Bytes{1, 2, 3}));

        const Bytes original = ReadBytes(photo);
        ::chmod(photo.c_str(), mode);
        ExpectRefusal(Convert(photo, photo), photo, "is read-only");
        EXPECT_EQ(ReadBytes(photo), original);
        EXPECT_EQ(ModeOf(photo), mode);
        ::chmod(photo.c_str(), 0644);
        EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"kept.jpg", "photo.jpg"}));
        ::unlink(target.c_str());
    }
}

TEST_F(FileKindsTest, ALinkedTargetIsReplacedAndWhatItPointsToIsLeftAlone)
{
    // Following the link could overwrite any file the user may write.
    const std::string elsewhere = dir.folder("elsewhere");
    const std::string pointee = elsewhere + "/precious";
    WriteBytes(pointee, {9, 9, 9}, 0600);
    const std::string link = dir.link("out.jpg", pointee);
    ASSERT_EQ(Convert(photo, link).exitCode, 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    EXPECT_EQ(DecodeFile(link).image.width, 120);
    EXPECT_EQ(ReadBytes(pointee), (Bytes{9, 9, 9}));
    EXPECT_EQ(ModeOf(link), 0644u) << "a new file's mode, not the pointee's";
}

TEST_F(FileKindsTest, AHardLinkedTargetIsSplitByTheReplacement)
{
    // The replacement is a new file renamed over the name given; the other
    // name keeps the old content, whole.
    const std::string target = dir / "out.jpg";
    const std::string otherName = dir / "other name.jpg";
    WriteBytes(target, {1, 2, 3});
    ASSERT_EQ(::link(target.c_str(), otherName.c_str()), 0);
    ASSERT_EQ(Convert(photo, target).exitCode, 0);
    EXPECT_EQ(DecodeFile(target).image.width, 120);
    EXPECT_EQ(ReadBytes(otherName), (Bytes{1, 2, 3}));
    EXPECT_EQ(StatusOf(otherName).st_nlink, 1u);
}

constexpr gid_t kSharedGroup = 4242; // a group "nobody" is given for the run

struct OwnerCase {
    const char* name;
    bool runAsNobody;
    uid_t fileOwner;
    gid_t fileGroup;
    mode_t mode;
    uid_t expectedOwner;
    gid_t expectedGroup;
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class InPlaceOwnerTest : public FileKindsTest, public testing::WithParamInterface<OwnerCase> {};

TEST_P(InPlaceOwnerTest, KeepsTheOwnerAndGroupWherePermitted)
{
    const OwnerCase& c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users";
    RunLimits limits;
    limits.unprivileged = c.runAsNobody;
    limits.sharedGroup = kSharedGroup;
    // The folder must let "nobody" in and create the temporary file.
    const std::string folder = dir.folder("shared");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(folder.c_str(), 0777);
    const std::string target = folder + "/photo.jpg";
    WriteBytes(target, ReadBytes(photo));
    ASSERT_EQ(::chown(target.c_str(), c.fileOwner, c.fileGroup), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);

    const RunResult run = Convert(target, target, limits);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const struct stat after = StatusOf(target);
    EXPECT_EQ(after.st_uid, c.expectedOwner);
    EXPECT_EQ(after.st_gid, c.expectedGroup);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(DecodeFile(target).image.width, 120);
}

INSTANTIATE_TEST_SUITE_P(Runners, InPlaceOwnerTest,
                         testing::Values(
                             // Root rewriting a user's photo gives it back to that user.
                             OwnerCase{"RootKeepsBoth", false, kNobody, kNogroup, 0640, kNobody, kNogroup},
                             // A user cannot give a file away, but keeps a group they belong to
                             // (not their first one, which any new file of theirs would get).
                             OwnerCase{"AUserKeepsTheGroup", true, 0, kSharedGroup, 0660, kNobody, kSharedGroup},
                             // A group they do not belong to is lost, as with any new file.
                             OwnerCase{"AUserCannotKeepAForeignGroup", true, 0, kNogroup + 1, 0666, kNobody, kNogroup}),
                         [](const testing::TestParamInfo<OwnerCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace converter::test
