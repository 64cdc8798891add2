// The power fails just after a batch run: what the disk holds then is what
// the run flushed. The photos live on an ext4 file system in a loop device;
// once the run has ended, one journal commit is forced (ext4 makes one every
// five seconds of its own) and the device's backing file is copied at once,
// before the kernel writes back anything else, as the disk would stand. The
// copy, mounted, must hold every photo as it was, or converted with its
// backup: never an empty file, never a lost original.
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "BatchFixture.h"
#include "conversion/ConverterPool.h"
#include "converter/Fixtures.h"
#include "support/RunProgram.h"
#include "system/Descriptor.h"

namespace {

namespace fs = std::filesystem;
using converter::test::Bytes;
using converter::test::DecodeFile;
using converter::test::JpegFixture;
using converter::test::ReadBytes;
using converter::test::WriteBytes;

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

std::optional<std::string> FindMkfs()
{
    for (const char* path : {"/usr/sbin/mkfs.ext4", "/sbin/mkfs.ext4"})
        if (::access(path, X_OK) == 0)
            return path;
    return std::nullopt;
}

// An ext4 file system in an image file, mounted through a loop device until
// the object goes. The device detaches itself once unmounted.
class MountedImage {
public:
    // Empty when it is mounted; otherwise why not.
    std::string Mount(const std::string& image, const std::string& at)
    {
        const sys::Descriptor control(::open("/dev/loop-control", O_RDWR | O_CLOEXEC));
        if (control.fd() < 0)
            return Reason("/dev/loop-control");
        const sys::Descriptor backing(::open(image.c_str(), O_RDWR | O_CLOEXEC));
        if (backing.fd() < 0)
            return Reason(image);
        // Another program may take the free device first: ask again.
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int number = ::ioctl(control.fd(), LOOP_CTL_GET_FREE);
            if (number < 0)
                return Reason("LOOP_CTL_GET_FREE");
            const std::string device = "/dev/loop" + std::to_string(number);
            const sys::Descriptor loop(::open(device.c_str(), O_RDWR | O_CLOEXEC));
            if (loop.fd() < 0)
                return Reason(device);
            loop_config config{};
            config.fd = static_cast<__u32>(backing.fd());
            config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
            if (::ioctl(loop.fd(), LOOP_CONFIGURE, &config) != 0) {
                if (errno == EBUSY)
                    continue;
                return Reason("LOOP_CONFIGURE " + device);
            }
            if (::mount(device.c_str(), at.c_str(), "ext4", 0, nullptr) != 0)
                return Reason("mount " + device);
            at_ = at;
            return {};
        }
        return "no free loop device";
    }
    ~MountedImage()
    {
        if (!at_.empty() && ::umount2(at_.c_str(), 0) != 0)
            ::umount2(at_.c_str(), MNT_DETACH);
    }

private:
    std::string at_;
};

enum class Mode { Jpeg, Png };

struct PowerCutCase {
    const char* name;
    Mode mode;
    bool backups;
    // Power cuts during the run too, one as each image ends, while the next
    // one's converter may be writing. The photos are on the disk before the
    // run then; otherwise they were copied there just before, as from a
    // camera's card, and are not on disk yet either. A copy of the backing
    // file made while the disk is written is no state any disk could be in
    // (some blocks from before a write, some from after), so each of these
    // is taken with the file system frozen: writers wait, and what they
    // wrote so far is on the disk. The power cut that loses unflushed
    // writes is the one after the run.
    bool duringTheRun = false;
};

void PrintTo(const PowerCutCase& c, std::ostream* os) { *os << c.name; }

class PowerCut : public BatchFixture, public testing::WithParamInterface<PowerCutCase> {
protected:
    void SetUp() override
    {
        BatchFixture::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, for loop devices and mounts";
        const std::optional<std::string> mkfs = FindMkfs();
        if (!mkfs)
            GTEST_SKIP() << "needs mkfs.ext4 (e2fsprogs)";
        fs::resize_file(Touch(image), 64 << 20);
        if (testing_support::RunProgram({*mkfs, "-q", "-F", image}, {}).exitCode != 0)
            GTEST_SKIP() << "mkfs.ext4 failed";
        fs::create_directory(live);
        if (const std::string why = disk.Mount(image, live); !why.empty())
            GTEST_SKIP() << "cannot mount an ext4 image through a loop device: " << why;
    }

    static std::string Touch(const std::string& path)
    {
        WriteBytes(path, {});
        return path;
    }

    // Forces one commit of the journal, as ext4 makes every few seconds,
    // through a file the run has nothing to do with.
    void CommitJournal()
    {
        const sys::Descriptor marker(::open((live + "/marker").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        ASSERT_GE(marker.fd(), 0);
        ASSERT_EQ(::fsync(marker.fd()), 0);
    }

    // The disk as it stands now, unflushed writes lost: a copy of its
    // backing file, made at once; frozen, everything written so far is on it.
    std::string Snapshot(bool frozen = false)
    {
        const std::string copy = work / ("snapshot" + std::to_string(++snapshotCount_) + ".img");
        const sys::Descriptor disk(::open(live.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const bool freeze = frozen && ::ioctl(disk.fd(), FIFREEZE, 0) == 0;
        EXPECT_EQ(freeze, frozen) << "cannot freeze the file system: " << std::strerror(errno);
        fs::copy_file(image, copy);
        if (freeze)
            ::ioctl(disk.fd(), FITHAW, 0);
        return copy;
    }

    // Mounted, the snapshot holds every photo as it was, or converted with
    // its backup: never an empty file, never a lost original.
    void ExpectEveryPhotoKept(const std::string& snapshot, const PowerCutCase& c)
    {
        const std::string survived = work / ("s" + std::to_string(++mountCount_));
        fs::create_directory(survived);
        MountedImage afterPowerCut;
        ASSERT_EQ(afterPowerCut.Mount(snapshot, survived), "");
        const std::string p = survived + "/p";
        for (const std::string& entry : Tree(p)) {
            SCOPED_TRACE(entry);
            EXPECT_NE(fs::path(entry).filename().string().front(), '.') << "a temporary file is left";
            if (fs::is_regular_file(p + "/" + entry)) {
                EXPECT_GT(fs::file_size(p + "/" + entry), 0u) << "an empty file";
            }
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            const std::string source = p + "/" + names[i];
            const std::string backup = p + "/Original_" + names[i];
            const std::string output = c.mode == Mode::Png ? p + "/" + names[i].substr(0, 1) + ".png" : source;
            if (fs::exists(backup)) {
                EXPECT_TRUE(ReadBytes(backup) == originals[i]) << "a backup holds the original";
            }
            if (fs::exists(source) && ReadBytes(source) == originals[i])
                continue; // untouched
            ASSERT_TRUE(fs::exists(output)) << "neither the original nor its conversion";
            EXPECT_EQ(DecodeFile(output).image.width, 400) << "a whole, reduced picture";
            if (c.backups) {
                EXPECT_TRUE(fs::exists(backup)) << "converted without its backup";
            }
        }
    }

    testing_support::TempFolder work;
    const std::string image = work / "disk.img";
    const std::vector<std::string> names = {"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
    std::vector<Bytes> originals;
    int snapshotCount_ = 0;
    int mountCount_ = 0;
    const std::string live = work / "m";
    MountedImage disk;
};

TEST_P(PowerCut, LeavesEveryPhotoAsItWasOrConvertedWithItsBackup)
{
    const PowerCutCase& c = GetParam();
    settings.large.size = "400";
    settings.backup = c.backups;
    settings.large.format = c.mode == Mode::Png ? TOutputFormat::Png : TOutputFormat::Jpeg;
    const std::string folder = live + "/p";
    fs::create_directory(folder);
    for (std::size_t i = 0; i < names.size(); ++i) {
        originals.push_back(JpegFixture(600 + 40 * int(i), 450));
        WriteBytes(folder + "/" + names[i], originals.back());
        List(folder, names[i]);
    }
    std::vector<std::string> snapshots;
    if (c.duringTheRun) {
        ::sync();
        capacity = 1;
        int lastSeen = 0;
        std::function<bool()> snapshotAtEachImage = [&] {
            if (FStatus->Processed() != lastSeen && FStatus->Processed() > 0) {
                lastSeen = FStatus->Processed();
                snapshots.push_back(Snapshot(true));
            }
            return false;
        };
        TraiterWith({snapshotAtEachImage});
        EXPECT_GE(snapshots.size(), names.size());
    } else {
        Traiter();
    }
    ASSERT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
    CommitJournal();
    snapshots.push_back(Snapshot());
    for (const std::string& snapshot : snapshots) {
        SCOPED_TRACE(snapshot);
        ExpectEveryPhotoKept(snapshot, c);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, PowerCut,
                         testing::Values(PowerCutCase{"JpegWithBackups", Mode::Jpeg, true},
                                         PowerCutCase{"PngWithoutBackups", Mode::Png, false},
                                         PowerCutCase{"PngWithBackups", Mode::Png, true},
                                         PowerCutCase{"JpegWithBackupsDuringTheRun", Mode::Jpeg, true, true},
                                         PowerCutCase{"PngWithoutBackupsDuringTheRun", Mode::Png, false, true}),
                         [](const testing::TestParamInfo<PowerCutCase>& info) { return std::string(info.param.name); });

} // namespace
