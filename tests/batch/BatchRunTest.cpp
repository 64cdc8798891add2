// The batch run from end to end with the real nconvert on real JPEG and TGA
// files, and the faults an unlucky user meets on the way.
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <algorithm>
#include <fstream>

#include "../imaging/TiffBuilder.h"
#include "BatchFixture.h"
#include "config/FenConfig.h"
#include "conversion/ConverterPool.h"
#include "conversion/StandInConverter.h"
#include "converter/Fixtures.h"
#include "imaging/JpegEncoder.h"
#include "imaging/TestPictures.h"

namespace {

using converter::test::Bytes;
using converter::test::DecodeFile;
using converter::test::JpegFixture;
using converter::test::ReadBytes;
using converter::test::TgaFixture;
using converter::test::WriteBytes;
using testing_support::TempFolder;
using testing_support::WriteStandInScript;

// The PNG colour type: 3 for a palette.
int PngColourType(const std::string& path)
{
    const Bytes bytes = ReadBytes(path);
    // In a PNG the colour type is byte 25: 8 bytes of signature, 4 of chunk length, 4 of chunk
    // name, 4 each for width and height, then 1 for the bit depth. The size test keeps the index
    // in range, and a file that is too short or has no 'P' as its second byte gives -1, which
    // equals no colour type.
    return bytes.size() > 25 && bytes[1] == 'P' ? bytes[25] : -1;
}

// A folder in which nobody, root included, can create, rename or remove
// anything until the object goes.
class UnwritableFolder {
public:
    // Two ways to lock are needed because root is not held back by permission bits. An ordinary
    // user gets mode 0555. For root the folder is marked immutable, which not every file system
    // supports. When neither works made_ stays false and the caller has to skip its test.
    explicit UnwritableFolder(std::string path) : path_(std::move(path))
    {
        if (::geteuid() != 0) {
            made_ = ::chmod(path_.c_str(), 0555) == 0;
            return;
        }
        const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The current flags are read first and the new one is added to them, as the second call
        // writes the whole set: passing FS_IMMUTABLE_FL alone would drop whatever flags the folder
        // already had.
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            made_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
    }
    // Undoes exactly what the constructor did, and nothing if that failed. While the lock lasts
    // the folder's files cannot be deleted, so an object of this class must go before whatever
    // cleans the folder up.
    ~UnwritableFolder()
    {
        if (!made_)
            return;
        // The same test as in the constructor picks the matching way back, so the effective user
        // must not change in between.
        if (::geteuid() != 0) {
            ::chmod(path_.c_str(), 0755);
            return;
        }
        const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // Clears this one bit only; the folder's other flags go back as they were read.
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    // False means the folder is still writable, so a test that relies on the lock would prove
    // nothing.
    bool made() const { return made_; }

private:
    std::string path_;
    bool made_ = false;
};

// Adds nothing to BatchFixture: it gives these tests their suite name and is the base of the two
// parameterised fixtures further down.
class BatchRun : public BatchFixture {};

TEST_F(BatchRun, JpegModeResizesInPlaceBesideAndBacksUp)
{
    photos.folder("sub");
    Jpeg("a.jpg", 200, 100);
    // The bytes are read back before the run, so that the later comparisons are with what stood on
    // the disk and not with a picture built a second time.
    const Bytes tga = ReadBytes(Tga("b.tga", 90, 120));
    const Bytes jpeg = ReadBytes(Jpeg("sub/c.jpeg", 150, 150));
    const Bytes original = ReadBytes(photos / "a.jpg");
    for (const char* file : {"a.jpg", "b.tga", "sub/c.jpeg"})
        ListFile(file);
    // Traiter comes back only when the run is over, message loop included, so the results can be
    // checked straight after it.
    Traiter();

    // The message after << is evaluated only when the check fails, that is when there is at least
    // one text, so index 0 exists whenever it is used.
    EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
    // The whole tree is compared, not just the expected names, so a leftover temporary file or an
    // unwanted extra backup fails the test too. The names come sorted by byte value, capitals
    // before small letters.
    EXPECT_EQ(
        Tree(photos.path()),
        (std::vector<std::string>{"Original_a.jpg", "Original_b.tga", "a.jpg", "b.jpg", "b.tga", "sub",
                                  "sub/Original_c.jpeg", "sub/c.jpeg", "sub/c.jpg", "sub/thumbnail",
                                  "sub/thumbnail/TN-c.png", "thumbnail", "thumbnail/TN-a.png", "thumbnail/TN-b.png"}));
    // The fixture's sizes are 64 for large images and 32 for thumbnails, applied to the longer
    // side: 200x100 becomes 64x32, and the upright 90x120 becomes 48x64.
    EXPECT_EQ(SizeOf(photos / "a.jpg"), std::make_pair(64, 32)) << "a .jpg source is replaced in place";
    EXPECT_EQ(ReadBytes(photos / "Original_a.jpg"), original);
    EXPECT_EQ(SizeOf(photos / "b.jpg"), std::make_pair(48, 64));
    EXPECT_EQ(ReadBytes(photos / "b.tga"), tga) << "other sources stay beside their new .jpg";
    EXPECT_EQ(ReadBytes(photos / "sub/c.jpeg"), jpeg);
    EXPECT_EQ(SizeOf(photos / "sub/c.jpg"), std::make_pair(64, 64));
    EXPECT_EQ(SizeOf(photos / "thumbnail/TN-a.png"), std::make_pair(32, 16));
    EXPECT_EQ(SizeOf(photos / "thumbnail/TN-b.png"), std::make_pair(24, 32));
    EXPECT_EQ(SizeOf(photos / "sub/thumbnail/TN-c.png"), std::make_pair(32, 32));
    EXPECT_EQ(PngColourType(photos / "thumbnail/TN-a.png"), 3);
    EXPECT_TRUE(mainWindow->Showing());
    EXPECT_FALSE(FStatus->Showing());
    EXPECT_EQ(converters->Program(), std::string(TAVELUNE_BIN_DIR) + "/nconvert");
}

TEST_F(BatchRun, PngModeReplacesSourcesOnlyOnceTheirPngIsWritten)
{
    settings.large.format = TOutputFormat::Png;
    // Without a backup the source is the only copy of the picture, so removing it too early would
    // lose the image for good.
    settings.backup = false;
    settings.thumbnails.format = TOutputFormat::Jpeg;
    Jpeg("one.jpg", 120, 60);
    Tga("two.tga", 60, 120);
    // Starts with the markers of a JPEG and goes on as plain text: it can pass for a JPEG by its
    // first bytes, but there is no picture in it to decode.
    WriteBytes(photos / "broken.jpg", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'});
    const Bytes broken = ReadBytes(photos / "broken.jpg");
    for (const char* file : {"one.jpg", "two.tga", "broken.jpg"})
        ListFile(file);
    Traiter();

    // one.jpg and two.tga are gone, each replaced by its PNG, while broken.jpg stays and has
    // neither a PNG nor a thumbnail.
    EXPECT_EQ(Tree(photos.path()),
              (std::vector<std::string>{"broken.jpg", "one.png", "thumbnail", "thumbnail/TN-one.jpg",
                                        "thumbnail/TN-two.jpg", "two.png"}));
    EXPECT_EQ(SizeOf(photos / "one.png"), std::make_pair(64, 32));
    EXPECT_EQ(PngColourType(photos / "one.png"), 3);
    EXPECT_EQ(SizeOf(photos / "two.png"), std::make_pair(32, 64));
    EXPECT_EQ(ReadBytes(photos / "broken.jpg"), broken) << "a failed conversion never costs the image";
    // Pass 2 reads what pass 1 wrote in place of a removed source.
    EXPECT_EQ(SizeOf(photos / "thumbnail/TN-one.jpg"), std::make_pair(32, 16));
    EXPECT_EQ(SizeOf(photos / "thumbnail/TN-two.jpg"), std::make_pair(16, 32));

    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    const QStringList lines = errors[0].split('\n');
    // Both passes fail on broken.jpg, yet there are four lines and not five: lines[2] is the
    // heading, and the failures of one image share lines[3].
    ASSERT_EQ(lines.size(), 4) << errors[0].toStdString();
    EXPECT_EQ(lines[2], "1 image(s) en échec :");
    // The image named once, then each pass's own reason.
    const QString brokenPath = QString::fromStdString(photos / "broken.jpg");
    // Both pairs look at the same line on purpose; only the text sought differs. The second begins
    // with " ; " because the thumbnail's reason follows the large image's on that line.
    for (const auto& [line, pass] :
         {std::pair{lines[3], " (grande image) : "}, std::pair{lines[3], " ; (vignette) : "}}) {
        EXPECT_TRUE(line.startsWith(brokenPath + " (grande image) : ")) << line.toStdString();
        EXPECT_TRUE(line.contains(pass)) << line.toStdString();
        EXPECT_EQ(line.count(brokenPath), 1) << line.toStdString();
        EXPECT_FALSE(line.contains("nconvert")) << line.toStdString();
        // The pass labels are plain ASCII, so strlen, which counts bytes, can be added to a
        // QString's size, which counts characters.
        EXPECT_GT(line.size(), brokenPath.size() + int(std::strlen(pass))) << "the reason is kept";
    }
}

TEST_F(BatchRun, OddFileNamesAreConvertedAsTheyAre)
{
    // The folder is as awkward as the files: spaces, double quotes and a word that begins with a
    // dash. A path that went through a shell unquoted would fall apart here.
    const std::string folder = photos.folder("holiday \"2024\" -x");
    // A space, quotes, a name that reads like an option, and bytes that are not valid UTF-8. The
    // last would be damaged by a trip through QString::fromStdString and back, so the file would
    // no longer be found.
    const std::vector<std::string> names = {"my photo.jpg", "say \"cheese\".tga", "-o x.jpg",
                                            std::string("\xe9t\xe9 \xff.jpg")};
    for (const std::string& name : names) {
        // Even the name ending in .tga gets JPEG bytes and is expected to convert, so the content
        // has to decide how a file is read, not its extension.
        WriteBytes(folder + "/" + name, JpegFixture(80, 40));
        List(folder, name);
    }
    settings.backup = false;
    Traiter();
    EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // For the .jpg names this is the source itself, rewritten in place; for the .tga it is a
        // new file beside it. The extension is cut at the last dot.
        const std::string large = folder + "/" + name.substr(0, name.rfind('.')) + ".jpg";
        const std::string thumbnail = folder + "/thumbnail/TN-" + name.substr(0, name.rfind('.')) + ".png";
        EXPECT_EQ(SizeOf(large), std::make_pair(64, 32));
        EXPECT_EQ(SizeOf(thumbnail), std::make_pair(32, 16));
    }
}

TEST_F(BatchRun, FirstStartSettingsGiveTheDesignedResult)
{
    // The configuration window's own initial states, untouched.
    TFConfig* config = nullptr;
    // Reading the settings from a form that has just been created ties the test to the window's
    // real defaults: changing one there shows up here.
    application->CreateForm(config);
    settings = RunSettingsOf(*config);

    Jpeg("photo.jpg", 600, 400);
    const Bytes photo = ReadBytes(photos / "photo.jpg");
    const Bytes tga = ReadBytes(Tga("scan.tga", 200, 300));
    // Every file of the folder, as a scan of it lists them.
    root = photos.path();
    for (const std::string& name : Tree(photos.path()))
        List(photos.path(), name);
    // Two rows are expected because the folder holds just the two sources at this point. The list
    // has to be made before the run, which adds a backup, a new .jpg and the thumbnails.
    ASSERT_EQ(rows.size(), 2u);
    Traiter();

    EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
    // Both defaults come out as 150 on the longer side: 600x400 gives 150x100 and 200x300 gives
    // 100x150, for the large image and the thumbnail alike.
    EXPECT_EQ(SizeOf(photos / "photo.jpg"), std::make_pair(150, 100));
    EXPECT_EQ(ReadBytes(photos / "Original_photo.jpg"), photo);
    EXPECT_EQ(ReadBytes(photos / "scan.tga"), tga);
    EXPECT_EQ(SizeOf(photos / "scan.jpg"), std::make_pair(100, 150));
    EXPECT_EQ(SizeOf(photos / "thumbnail/TN-photo.png"), std::make_pair(150, 100));
    EXPECT_EQ(SizeOf(photos / "thumbnail/TN-scan.png"), std::make_pair(100, 150));
    EXPECT_EQ(PngColourType(photos / "thumbnail/TN-scan.png"), 3);
}

// « Ne pas agrandir les petites images » holds for both passes; unticked,
// small pictures are enlarged to the size.
TEST_F(BatchRun, TheNeverEnlargeBoxHoldsForBothPasses)
{
    using Size = std::pair<int, int>;
    struct Case {
        bool ticked;
        Size small, smallThumbnail, largeThumbnail;
    };
    // Large images are fitted to 64 and thumbnails to 100, and pass 2 starts from what pass 1
    // wrote. Ticked, 40x30 stays as it is twice, and 200x100 shrinks to 64x32, which the thumbnail
    // then keeps. Unticked, 40x30 grows to 64x48 and then to 100x75, and 64x32 grows to a
    // thumbnail of 100x50.
    for (const Case& c : {Case{true, {40, 30}, {40, 30}, {64, 32}}, Case{false, {64, 48}, {100, 75}, {100, 50}}}) {
        SCOPED_TRACE(c.ticked);
        // A new folder for each case, since the backups and results of the first would get in the
        // way of the second. The rows are cleared for the same reason.
        TempFolder folder;
        WriteBytes(folder / "small.jpg", JpegFixture(40, 30));
        WriteBytes(folder / "large.jpg", JpegFixture(200, 100));
        rows.clear();
        List(folder.path(), "small.jpg");
        List(folder.path(), "large.jpg");
        settings.large.choices.neverEnlarge = settings.thumbnails.choices.neverEnlarge = c.ticked;
        settings.thumbnails.size = "100";
        Traiter();
        EXPECT_TRUE(ErrorTexts().empty());
        EXPECT_EQ(SizeOf(folder / "small.jpg"), c.small);
        EXPECT_EQ(SizeOf(folder / "large.jpg"), Size(64, 32));
        EXPECT_EQ(SizeOf(folder / "thumbnail/TN-small.png"), c.smallThumbnail);
        EXPECT_EQ(SizeOf(folder / "thumbnail/TN-large.png"), c.largeThumbnail);
    }
}

// « Garder la date des photos » gives each rewritten photo its original's
// modification time (thumbnails are new files); « Retirer la position GPS »
// leaves the position out of both.
TEST_F(BatchRun, TheDateAndGpsBoxesReachBothPasses)
{
    struct Case {
        bool keepDate, removeGps, png;
    };
    // The first two cases turn on one box each, so that a box acting on the other's behalf would
    // show. The third turns on both and writes a PNG, where the date and the Exif data have to
    // reach a file of another name and format.
    for (const Case& c : {Case{true, false, false}, Case{false, true, false}, Case{true, true, true}}) {
        SCOPED_TRACE(std::to_string(c.keepDate) + std::to_string(c.removeGps) + std::to_string(c.png));
        TempFolder folder;
        imaging::Metadata metadata;
        metadata.exif = imaging::test::CameraExif(false).block;
        WriteBytes(folder / "photo.jpg", JpegFixture(200, 100, 0, metadata));
        // The access time comes first, then the modification time. The 5 nanoseconds are there to
        // catch a date carried over in whole seconds only.
        const timespec old[2] = {{1000000000, 5}, {1000000000, 5}};
        // Has to follow WriteBytes, because writing the file sets its modification time to now.
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "photo.jpg").c_str(), old, 0), 0);
        rows.clear();
        List(folder.path(), "photo.jpg");
        // Set for the large images alone, whereas the GPS choice on the next line goes to both
        // passes.
        settings.large.choices.keepDate = c.keepDate;
        settings.large.choices.removeGps = settings.thumbnails.choices.removeGps = c.removeGps;
        settings.large.format = c.png ? TOutputFormat::Png : TOutputFormat::Jpeg;
        Traiter();
        ASSERT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();

        const std::string photo = folder / (c.png ? "photo.png" : "photo.jpg");
        const std::string thumbnail = folder / "thumbnail/TN-photo.png";
        struct stat written {};
        ASSERT_EQ(::stat(photo.c_str(), &written), 0);
        // Compares two truth values: the old time must be there when the box is ticked and must
        // not be there when it is not.
        EXPECT_EQ(written.st_mtim.tv_sec == old[1].tv_sec && written.st_mtim.tv_nsec == 5, c.keepDate);
        ASSERT_EQ(::stat(thumbnail.c_str(), &written), 0);
        EXPECT_NE(written.st_mtim.tv_sec, old[1].tv_sec);
        for (const std::string& output : {photo, thumbnail}) {
            // The Exif block must survive in both cases, so a missing position cannot be explained
            // by all the metadata having been dropped.
            const auto exif = imaging::test::ReadTiffStrictly(DecodeFile(output).metadata.exif);
            ASSERT_TRUE(exif) << output;
            EXPECT_EQ(exif->count("gps"), c.removeGps ? 0u : 1u) << output;
        }
    }
}

TEST_F(BatchRun, LetterCaseFoldersEachGetTheirThumbnails)
{
    // The two folders differ only in the case of one letter. Code that compared paths without
    // regard to case would take their thumbnails for the same output and refuse or skip one; the
    // test needs a file system that tells the two apart.
    photos.folder("Photos");
    photos.folder("photos");
    Jpeg("Photos/a.jpg", 40, 40);
    Jpeg("photos/a.jpg", 40, 40);
    ListFile("Photos/a.jpg");
    ListFile("photos/a.jpg");
    settings.largeImagesPass = false;
    Traiter();
    EXPECT_TRUE(ErrorTexts().empty());
    EXPECT_TRUE(Exists(photos / "Photos/thumbnail/TN-a.png"));
    EXPECT_TRUE(Exists(photos / "photos/thumbnail/TN-a.png"));
}

TEST_F(BatchRun, FullDiskFailsTheImageKeepsItsSourceWholeAndGoesOn)
{
    // The converter may write 32 blocks of 512 bytes at most: enough for a
    // plain picture, not for a detailed one of the same size.
    TempFolder tools;
    // The limit is set in the script's shell and outlives exec, so it binds nconvert but not the
    // test program. "$@" hands the arguments over one by one, spaces included.
    UseConverter(WriteStandInScript(tools, "limited", "ulimit -f 32\nexec '" TAVELUNE_BIN_DIR "/nconvert' \"$@\""));
    settings.thumbnailsPass = false;
    settings.backup = false;
    // The limit comes to 32 x 512 = 16384 bytes. At 300x300 and quality 100 the detailed picture
    // needs more than that, while one flat colour stays well below it.
    settings.large.size = "300";
    settings.large.quality = "100";
    const Bytes detailed = ReadBytes(Jpeg("detailed.jpg", 600, 600));
    Bytes plain;
    ASSERT_TRUE(imaging::EncodeJpeg(imaging::test::Filled(600, 600, {90, 120, 200}), 90, {}, plain).ok());
    // Listed second, so that its conversion shows the run going on after the failure.
    WriteBytes(photos / "plain.jpg", plain);
    ListFile("detailed.jpg");
    ListFile("plain.jpg");
    Traiter();

    EXPECT_EQ(ReadBytes(photos / "detailed.jpg"), detailed);
    EXPECT_EQ(Tree(photos.path()), (std::vector<std::string>{"detailed.jpg", "plain.jpg"})) << "no partial file";
    EXPECT_EQ(SizeOf(photos / "plain.jpg"), std::make_pair(300, 300)) << "the run goes on";
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("\n1 image(s) en échec :\n" + QString::fromStdString(photos / "detailed.jpg")))
        << errors[0].toStdString();
}

// What stands at a listed path when its turn comes.
struct ChangedSource {
    // Also used as the test's name by the generator at the end of the suite, so it may hold only
    // letters, digits and underscores, and must not occur twice.
    const char* name;
    // Called after the image is listed and before the run starts, which makes the row out of date
    // by the time it is reached.
    std::function<void(const std::string& path)> change;
    bool backup;
    const char* reason;
};

// Lets the test framework print a case by its name instead of as raw bytes. It is found through
// the type's namespace, so it has to stay in the same one as ChangedSource.
void PrintTo(const ChangedSource& c, std::ostream* out) { *out << c.name; }

class SourceChangedAfterTheScan : public BatchRun, public testing::WithParamInterface<ChangedSource> {};

TEST_P(SourceChangedAfterTheScan, FailsThatImageAndGoesOn)
{
    const ChangedSource& c = GetParam();
    settings.backup = c.backup;
    settings.thumbnailsPass = false;
    const std::string changed = Jpeg("changed.jpg", 80, 80);
    Jpeg("fine.jpg", 80, 80);
    ListFile("changed.jpg");
    ListFile("fine.jpg");
    // The rows are already filled at this point and are not built again: the run still believes in
    // a JPEG at this path.
    c.change(changed);
    Traiter();
    EXPECT_EQ(SizeOf(photos / "fine.jpg"), std::make_pair(64, 64));
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    const QString expected = "\n1 image(s) en échec :\n" + QString::fromStdString(changed) + " (grande image) : ";
    EXPECT_TRUE(errors[0].contains(expected)) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QString::fromUtf8(c.reason))) << errors[0].toStdString();
    // Checked with and without the backup setting. With it, this covers both a backup never made
    // and one taken back.
    EXPECT_FALSE(Exists(photos / "Original_changed.jpg")) << "a failed conversion leaves no backup";
}

// Opening a FIFO to read normally waits for a writer, and none ever comes here, so a run that did
// not look at the kind of file first would hang rather than fail. Deleted and FIFO are tried with
// a backup as well, because the backup step then meets the changed path before the converter does.
INSTANTIATE_TEST_SUITE_P(
    Changes, SourceChangedAfterTheScan,
    testing::Values(ChangedSource{"Deleted", [](const std::string& path) { ::unlink(path.c_str()); }, false,
                                  "fichier ou dossier introuvable"},
                    ChangedSource{"DeletedWithBackup", [](const std::string& path) { ::unlink(path.c_str()); }, true,
                                  "fichier ou dossier introuvable"},
                    ChangedSource{"NowAFifo",
                                  [](const std::string& path) {
                                      ::unlink(path.c_str());
                                      ::mkfifo(path.c_str(), 0644);
                                  },
                                  false, "n'est pas un fichier ordinaire"},
                    ChangedSource{"NowAFifoWithBackup",
                                  [](const std::string& path) {
                                      ::unlink(path.c_str());
                                      ::mkfifo(path.c_str(), 0644);
                                  },
                                  true, "n'est pas un fichier ordinaire"},
                    ChangedSource{"NowAFolder",
                                  [](const std::string& path) {
                                      ::unlink(path.c_str());
                                      ::mkdir(path.c_str(), 0755);
                                  },
                                  false, "est un dossier"}),
    [](const testing::TestParamInfo<ChangedSource>& info) { return std::string(info.param.name); });

TEST_F(BatchRun, ReadOnlyFolderFailsCleanlyAndKeepsItsImages)
{
    const std::string folder = photos.folder("locked");
    const Bytes image = ReadBytes(Jpeg("locked/a.jpg", 80, 80));
    ListFile("locked/a.jpg");
    settings.backup = false;
    // Made only after the image is in place, since nothing can be created in the folder from here
    // on. As a local object it unlocks the folder before the fixture is taken down.
    const UnwritableFolder locked(folder);
    if (!locked.made())
        GTEST_SKIP() << "this file system cannot make a folder unwritable";
    Traiter();
    EXPECT_EQ(ReadBytes(folder + "/a.jpg"), image);
    // Nothing but the image may be there: no thumbnail folder, no temporary file.
    EXPECT_EQ(Tree(folder), (std::vector<std::string>{"a.jpg"}));
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("\n1 image(s) en échec :\n")) << errors[0].toStdString();
}

// The real converter, quick as it is: once "Annuler" or "Pause" is clicked,
// no conversion starts; the one under way, if any, ends whole.
TEST_F(BatchRun, PauseAndCancelAnswerBetweenQuickConversions)
{
    // One at a time, so that the images after the first wait.
    capacity = 1;
    struct Case {
        const char* name;
        bool cancel;
    } cases[] = {{"Annuler", true}, {"Pause", false}};
    const std::vector<std::string> names = {"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.clear();
        for (const std::string& name : names) {
            // The Pause case uses the same names as the Annuler case before it. An Original_ file
            // left from that round would keep the image from being converted again.
            std::filesystem::remove(photos / ("Original_" + name));
            Jpeg(name, 200, 100);
            ListFile(name);
        }
        // The third image is watched, not the second: by the time the click comes, b.jpg may
        // already be under way and is then allowed to end.
        const Bytes untouched = ReadBytes(photos / "c.jpg");
        // The backup alone is not enough, as it is there before the conversion ends. The width
        // settles it: 200 before, 64 after.
        const auto firstDone = [&] {
            return Exists(photos / "Original_a.jpg") && SizeOf(photos / "a.jpg").first == 64;
        };
        bool clicked = false;
        bool checkedWhilePaused = false;
        int turnsPaused = 0;
        // Runs on every pass of the message loop.
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // The flag is set before the click, so that a tick arriving later, or during the click
            // itself, does not click a second time.
            if (!clicked && firstDone()) {
                clicked = true;
                (c.cancel ? FStatus->Button1 : FStatus->Button2)->Click();
            } else if (clicked && !c.cancel && !checkedWhilePaused && ++turnsPaused == 20) {
                // Reached on the 20th tick after the click, which gives a run that ignored the
                // pause the time to convert c.jpg. The second click then resumes the run; without
                // it Traiter would not return.
                checkedWhilePaused = true;
                EXPECT_EQ(ReadBytes(photos / "c.jpg"), untouched) << "the run went on despite the pause";
                EXPECT_EQ(FStatus->Button2->Caption(), "Reprendre");
                FStatus->Button2->Click();
            }
        });
        driver.start(1);
        Traiter();
        driver.stop();
        EXPECT_TRUE(clicked);
        EXPECT_TRUE(mainWindow->Showing());
        EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
        if (c.cancel) {
            EXPECT_EQ(ReadBytes(photos / "c.jpg"), untouched) << "the run went on after Annuler";
            EXPECT_FALSE(Exists(photos / "Original_c.jpg"));
            // Two at most: a.jpg, and b.jpg if it had started before the click.
            EXPECT_LE(FStatus->Processed(), 2);
        } else {
            EXPECT_TRUE(checkedWhilePaused);
            // The last image has been converted, so the run was resumed to its end, and the button
            // is back to its first caption.
            EXPECT_EQ(SizeOf(photos / "d.jpg"), std::make_pair(64, 32));
            EXPECT_EQ(FStatus->Button2->Caption(), "Pause");
        }
    }
}

// "Traiter" a second time over the same images: the first run's results
// are known for what they are and left as they are, and the box says so.
// A new photo put under a converted one's name is no result of a run: its
// backup name is taken by the first original, which is never replaced.
TEST_F(BatchRun, ASecondRunChangesNothingAndNeverReplacesABackup)
{
    const Bytes original = ReadBytes(Jpeg("a.jpg", 200, 100));
    Jpeg("b.jpeg", 200, 100);
    Tga("c.tga", 100, 200);
    for (const char* name : {"a.jpg", "b.jpeg", "c.tga"})
        ListFile(name);
    Traiter();
    ASSERT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
    const std::vector<std::string> firstTree = Tree(photos.path());
    // This is the 64x32 result, kept to show that the second run does not shrink it again.
    const Bytes firstResult = ReadBytes(photos / "a.jpg");

    // The rescan lists the results too.
    rows.clear();
    // Three sources and the two .jpg files the first run wrote beside b.jpeg and c.tga: these five
    // rows are the five images "déjà traitée(s)" below.
    for (const char* name : {"a.jpg", "b.jpeg", "b.jpg", "c.tga", "c.jpg"})
        ListFile(name);
    // A different size makes a repeated conversion visible: a.jpg would come out 32 wide instead
    // of 64.
    settings.large.size = "32";
    // The boxes of earlier runs stay in the list until it is cleared, and the count of one below
    // is meant for this run alone.
    boxes.boxes.clear();
    Traiter();
    EXPECT_EQ(Tree(photos.path()), firstTree);
    EXPECT_EQ(ReadBytes(photos / "a.jpg"), firstResult);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Information");
    EXPECT_TRUE(boxes.boxes[0].text.contains("\n0 image(s) convertie(s)\n5 image(s) déjà traitée(s)"))
        << boxes.boxes[0].text.toStdString();

    // Overwrites the converted a.jpg with new content while Original_a.jpg still holds the first
    // photo. Making a backup now would destroy that photo, so the row has to fail.
    Jpeg("a.jpg", 300, 100);
    rows.clear();
    ListFile("a.jpg");
    settings.thumbnailsPass = false;
    Traiter();
    EXPECT_EQ(ReadBytes(photos / "Original_a.jpg"), original);
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("a.jpg (grande image) : la copie « Original_a.jpg » existe déjà"))
        << errors[0].toStdString();
}

// Files a run was not given stay as they are: the row that would replace
// one fails, naming it, and writes nothing.
// A listed image, and another picture of the user's.
const Bytes kPhoto = JpegFixture(120, 60);
// Has another size than kPhoto and so other bytes: a file replaced by a conversion or by the other
// picture cannot pass for it.
const Bytes kOtherPicture = JpegFixture(50, 50);
// Plain text that no picture decoder accepts, standing for a private file.
const std::string kSecret = "root:x:0:0:root:/root:/bin/bash\n";

// One row of the table below: how the folder is laid out, and what must be found there after the
// run.
struct Refusal {
    const char* name;
    // Makes the folder, lists its rows and sets what the run is asked.
    std::function<void(TRunSettings& settings, std::vector<TBatchRow>& rows, const TempFolder& photos)> setUp;
    // Compared with the complete tree in Tree's order, so folders and links have to be listed as
    // well as files.
    std::vector<std::string> after;                  // the folder's files afterwards
    std::vector<std::pair<std::string, Bytes>> kept; // files whose bytes are as they were
    // Starts just after the test folder's path, hence the leading slash. The path itself is known
    // only once the test runs, so the test puts it in front.
    const char* failure;                             // a line of the end-of-run box; none when empty
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

class Refusals : public BatchRun, public testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, NoFileTheRunWasNotGivenIsReplaced)
{
    const Refusal& r = GetParam();
    // Works on the fixture's own settings and rows, so whatever a case leaves alone keeps the
    // fixture's default: both passes on and backups made.
    r.setUp(settings, rows, photos);
    Traiter();
    EXPECT_EQ(Tree(photos.path()), r.after);
    for (const auto& [relative, bytes] : r.kept)
        EXPECT_EQ(ReadBytes(photos / relative), bytes) << relative;
    const std::vector<QString> errors = ErrorTexts();
    // With no failure expected the test ends here, as there is no box whose text could be looked
    // at.
    if (std::string(r.failure).empty()) {
        EXPECT_TRUE(errors.empty()) << errors[0].toStdString();
        return;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QString::fromStdString(photos.path()) + QString::fromUtf8(r.failure)))
        << errors[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Run, Refusals,
    testing::Values(
        // A PNG of another picture beside the listed JPEG.
        Refusal{"PngBesideTheSource",
                [](TRunSettings& settings, std::vector<TBatchRow>& rows, const TempFolder& photos) {
                    // photo.jpg would become photo.png, a name that is already taken by a file not
                    // in the list.
                    settings.large.format = TOutputFormat::Png;
                    settings.thumbnailsPass = false;
                    WriteBytes(photos / "photo.jpg", kPhoto);
                    WriteBytes(photos / "photo.png", kOtherPicture);
                    // The folder goes into the row with its closing slash, apart from the file
                    // name.
                    rows.push_back({photos.path() + "/", "photo.jpg"});
                },
                {"photo.jpg", "photo.png"},
                {{"photo.jpg", kPhoto}, {"photo.png", kOtherPicture}},
                "/photo.jpg (grande image) : « photo.png » existe déjà et n'est pas remplacé"},
        // a.jpg removed from the list, a.jpeg listed.
        Refusal{"UnlistedJpgBesideAJpeg",
                [](TRunSettings& settings, std::vector<TBatchRow>& rows, const TempFolder& photos) {
                    settings.thumbnailsPass = false;
                    WriteBytes(photos / "a.jpeg", kPhoto);
                    WriteBytes(photos / "a.jpg", kOtherPicture);
                    // Only a.jpeg is listed. Its large image would be a.jpg, which is there but
                    // was not given to the run.
                    rows.push_back({photos.path() + "/", "a.jpeg"});
                },
                {"a.jpeg", "a.jpg"},
                {{"a.jpeg", kPhoto}, {"a.jpg", kOtherPicture}},
                "/a.jpeg (grande image) : « a.jpg » existe déjà et n'est pas remplacé"},
        // A camera's capitals: rewritten in place, under its own name.
        Refusal{"CapitalJpgRewrittenInPlace",
                [](TRunSettings&, std::vector<TBatchRow>& rows, const TempFolder& photos) {
                    // The capital extension counts as .jpg, so the output is the source itself.
                    // Taken literally it would lead to a second file, DSC_0001.jpg, which the
                    // expected tree rules out.
                    WriteBytes(photos / "DSC_0001.JPG", kPhoto);
                    rows.push_back({photos.path() + "/", "DSC_0001.JPG"});
                },
                {"DSC_0001.JPG", "Original_DSC_0001.JPG", "thumbnail", "thumbnail/TN-DSC_0001.png"},
                {{"Original_DSC_0001.JPG", kPhoto}},
                ""},
        // A "thumbnail" that leads into another folder.
        Refusal{"ThumbnailFolderIsALink",
                [](TRunSettings& settings, std::vector<TBatchRow>& rows, const TempFolder& photos) {
                    // With pass 1 off, the thumbnail folder is the only thing that can stop the
                    // row.
                    settings.largeImagesPass = false;
                    photos.folder("elsewhere");
                    // The link leads to a real folder, so a check that followed links would accept
                    // it and write the thumbnail into "elsewhere", which must end up empty.
                    photos.link("thumbnail", "elsewhere");
                    WriteBytes(photos / "a.jpg", kPhoto);
                    rows.push_back({photos.path() + "/", "a.jpg"});
                },
                {"a.jpg", "elsewhere", "thumbnail"},
                {{"a.jpg", kPhoto}},
                "/a.jpg (vignette) : « thumbnail » est un lien symbolique, pas un dossier"},
        // A listed name that leads to a file of someone else's, no picture.
        Refusal{"LinkToAFileThatIsNoPicture",
                [](TRunSettings& settings, std::vector<TBatchRow>& rows, const TempFolder& photos) {
                    settings.thumbnailsPass = false;
                    photos.folder("private");
                    std::ofstream(photos / "private/secret") << kSecret;
                    ::chmod((photos / "private/secret").c_str(), 0600);
                    // Backups are on here, yet the expected tree holds no Original_pw.jpg, and the
                    // link must still be in place. The failure text ends before the reason, which
                    // is left open.
                    photos.link("pw.jpg", photos / "private/secret");
                    rows.push_back({photos.path() + "/", "pw.jpg"});
                },
                {"private", "private/secret", "pw.jpg"},
                {{"private/secret", Bytes(kSecret.begin(), kSecret.end())}},
                "/pw.jpg (grande image) : "}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A conversion that fails takes back the backup this run made, so that the
// next run, once the cause is gone, converts the image.
TEST_F(BatchRun, AFailedConversionLeavesNoBackupAndTheNextRunConvertsTheImage)
{
    settings.thumbnailsPass = false;
    const Bytes original = ReadBytes(Jpeg("a.jpg", 200, 100));
    ListFile("a.jpg");
    TempFolder tools;
    // Fails at once and writes no output, so anything left in the folder afterwards comes from the
    // run itself.
    UseConverter(WriteStandInScript(tools, "failing", "echo 'disk on fire' >&2\nexit 1"));
    Traiter();
    EXPECT_EQ(Tree(photos.path()), (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(ReadBytes(photos / "a.jpg"), original);
    ASSERT_EQ(ErrorTexts().size(), 1u);

    UseConverter(ConverterLocation());
    Traiter();
    // Still one, not two: the boxes are not cleared between the runs, so this is the first run's
    // error and the second added none.
    EXPECT_EQ(ErrorTexts().size(), 1u) << ErrorTexts().back().toStdString();
    EXPECT_EQ(ReadBytes(photos / "Original_a.jpg"), original);
    EXPECT_EQ(SizeOf(photos / "a.jpg"), std::make_pair(64, 32));
}

// A run that ended before converting an image (killed, say) may leave its
// backup behind as a second name of the untouched source: it holds the
// original, so the image is converted.
TEST_F(BatchRun, ABackupThatIsStillTheSourceLetsTheImageBeConverted)
{
    settings.thumbnailsPass = false;
    const Bytes original = ReadBytes(Jpeg("a.jpg", 200, 100));
    // A hard link: one file with two names, so both show the same bytes until one of the names is
    // given to another file.
    ASSERT_EQ(::link((photos / "a.jpg").c_str(), (photos / "Original_a.jpg").c_str()), 0);
    ListFile("a.jpg");
    Traiter();
    EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts()[0].toStdString();
    // Holds only if the result is put in place as a new file. Writing into the existing a.jpg
    // would change the backup too, as they are one file.
    EXPECT_EQ(ReadBytes(photos / "Original_a.jpg"), original);
    EXPECT_EQ(SizeOf(photos / "a.jpg"), std::make_pair(64, 32));
}

// The backup is the original file itself under a second name: its owner,
// mode and times are the original's.
TEST_F(BatchRun, TheBackupKeepsTheOriginalsModeAndTimes)
{
    settings.thumbnailsPass = false;
    Jpeg("a.jpg", 200, 100);
    ::chmod((photos / "a.jpg").c_str(), 0640);
    // A date long past, so that a backup created as a new file, which would carry the present
    // time, is told apart.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, (photos / "a.jpg").c_str(), times, 0);
    ListFile("a.jpg");
    Traiter();
    struct stat backup {};
    ASSERT_EQ(::stat((photos / "Original_a.jpg").c_str(), &backup), 0);
    // The mask takes away the bits for the kind of file and leaves the permissions, to be compared
    // with the 0640 set above.
    EXPECT_EQ(backup.st_mode & 07777, 0640u);
    EXPECT_EQ(backup.st_mtim.tv_sec, 1000000000);
}

// Images that fail in different passes: each is named with its own pass,
// and none of them is counted as converted.
TEST_F(BatchRun, EveryImageFailedInEitherPassIsNamedAndNoneCountedConverted)
{
    // a.jpg gets through pass 1 and fails in pass 2, because its thumbnail's name is taken. b.jpeg
    // fails in pass 1, because b.jpg is there and is not in the list.
    WriteBytes(photos / "a.jpg", kPhoto);
    photos.folder("thumbnail");
    WriteBytes(photos / "thumbnail/TN-a.png", kOtherPicture);
    WriteBytes(photos / "b.jpeg", kPhoto);
    WriteBytes(photos / "b.jpg", kOtherPicture);
    ListFile("a.jpg");
    ListFile("b.jpeg");
    Traiter();
    ASSERT_EQ(ErrorTexts().size(), 1u);
    const QString text = ErrorTexts()[0];
    // a.jpg did get its new large image, but a failure in either pass keeps an image out of the
    // converted ones.
    EXPECT_TRUE(text.contains(QStringLiteral("0 image(s) convertie(s)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2 image(s) en échec"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(photos / "a.jpg") +
                              QStringLiteral(" (vignette) : « TN-a.png » existe déjà et n'est pas remplacé")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(photos / "b.jpeg") +
                              QStringLiteral(" (grande image) : « b.jpg » existe déjà et n'est pas remplacé")))
        << text.toStdString();
}

// The folder the images were found in is gone since the scan: every image
// of each pass names it, and nothing is written anywhere.
TEST_F(BatchRun, AChosenFolderGoneSinceTheScanIsNamedForEveryImage)
{
    photos.folder("chosen");
    Jpeg("chosen/a.jpg", 200, 100);
    Jpeg("chosen/b.jpg", 120, 100);
    ListFile("chosen/a.jpg");
    ListFile("chosen/b.jpg");
    // The run is told which folder was chosen, which lets it name that folder rather than each
    // missing file.
    root = photos / "chosen";
    // Renamed, not deleted: the images live on under "moved", where a change to them would still
    // be noticed.
    std::filesystem::rename(photos / "chosen", photos / "moved");
    // Taken after the rename, so that it describes the state in which the run finds the disk;
    // names and bytes are both compared.
    const std::map<std::string, Bytes> before = ContentsOf(photos.path());
    Traiter();
    EXPECT_EQ(ContentsOf(photos.path()), before);
    ASSERT_EQ(ErrorTexts().size(), 1u);
    const QString gone = QStringLiteral("le dossier « %1 » n'existe plus").arg(QString::fromStdString(root));
    // Two images in two passes make four mentions, all in the single box at the end of the run.
    EXPECT_EQ(ErrorTexts()[0].count(gone), 4) << ErrorTexts()[0].toStdString();
}

} // namespace
