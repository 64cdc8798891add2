#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <QTest>
#include <QTimer>

#include "ProgramFixture.h"
#include "app/PreviewCache.h"
#include "batch/BatchRun.h"
#include "batch/FenStatus.h"
#include "conversion/ConverterLocation.h"
#include "conversion/ConverterPool.h"
#include "conversion/StandInConverter.h"
#include "converter/Fixtures.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegEncoder.h"
#include "imaging/TestPictures.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"
#include "system/ProgramFolders.h"
#include "toolkit/Cursor.h"

namespace {

using converter::test::Bytes;
using converter::test::JpegFixture;
using converter::test::NamesIn;
using converter::test::ReadBytes;
using converter::test::WriteBytes;
using testing_support::TempFolder;

Bytes PlainJpeg(std::vector<std::uint8_t> rgb)
{
    Bytes out;
    if (!imaging::EncodeJpeg(imaging::test::Filled(160, 120, rgb), 95, {}, out))
        throw std::runtime_error("cannot encode");
    return out;
}

// The whole program on a folder of images, with a preview cache of the
// test's own and the real converter (or a stand-in for it).
class ThumbViewTest : public ProgramFixture {
protected:
    TempFolder temp;
    std::string images = temp.folder("images");
    std::string cache = CacheFolder();

    std::string Image(const std::string& relative, const Bytes& bytes = JpegFixture(120, 80))
    {
        WriteBytes(images + "/" + relative, bytes);
        return images + "/" + relative;
    }
    void Scan(bool subFolders = false)
    {
        if (subFolders)
            FMain->RadioButton2->SetChecked(true);
        PasteFolder(images);
    }
    void Click(tk::TControl* control) { QTest::mouseClick(control->Widget(), Qt::LeftButton, {}, QPoint(5, 8)); }
    void ShowList() { Click(FMain->RadioButton3); }
    void ShowThumbs() { Click(FMain->RadioButton4); }
    void RemoveRow(int index)
    {
        FMain->ListView1->ClearSelection();
        FMain->ListView1->SetSelected(index, true);
        Click(FMain->Button5);
    }

    tk::TThumbView& View() { return *FMain->JvThumbView1; }
    std::vector<std::string> ThumbPaths()
    {
        std::vector<std::string> paths;
        for (int i = 0; i < View().Count(); ++i)
            paths.push_back(View().Path(i));
        return paths;
    }
    std::vector<std::string> RowPreviews()
    {
        std::vector<std::string> paths;
        for (int i = 0; i < FMain->ListView1->Count(); ++i)
            paths.push_back(cache + FMain->ListView1->Row(i).SubItem);
        return paths;
    }
    bool InCache(const std::string& name) const { return ::access((cache + name).c_str(), F_OK) == 0; }
};

TEST_F(ThumbViewTest, AnEmptyListStaysShownAndNothingIsConverted)
{
    ShowThumbs();
    EXPECT_TRUE(FMain->RadioButton4->Checked());
    EXPECT_TRUE(FMain->ListView1->Visible());
    EXPECT_FALSE(View().Visible());
    ShowList();
    EXPECT_TRUE(FMain->ListView1->Visible());
    EXPECT_FALSE(View().Visible());
    EXPECT_TRUE(NamesIn(cache).empty());
    EXPECT_TRUE(FMain->ThumbsStale());
}

TEST_F(ThumbViewTest, BuildsOnePreviewPerRowInTheOrderOfTheRows)
{
    for (const char* name : {"zz.jpg", "aa.jpg", "mm.jpeg", "pic.tga"})
        Image(name);
    Scan();
    ShowThumbs();

    EXPECT_FALSE(FMain->ListView1->Visible());
    EXPECT_TRUE(View().Visible());
    EXPECT_EQ(ThumbPaths(), RowPreviews());
    EXPECT_EQ(FMain->Converters().Program(), ConverterLocation());
    for (int i = 0; i < View().Count(); ++i) {
        EXPECT_EQ(View().Title(i).toStdString(), FMain->ListView1->Row(i).SubItem);
        // The converter fits 120 x 80 within 100 x 100; the view reduces it
        // to the room below the title strip.
        EXPECT_FALSE(View().Picture(i).isNull()) << i;
        EXPECT_EQ(View().Picture(i).width(), 96) << i;
    }
    EXPECT_FALSE(FMain->ThumbsStale());
    EXPECT_EQ(tk::ScreenCursor(), tk::TCursor::Default);
}

TEST_F(ThumbViewTest, ATgaRowKeepsItsNameAndItsPreviewHoldsJpegData)
{
    Image("shot.tga", converter::test::TgaFixture(imaging::test::Textured(64, 32)));
    Scan();
    ShowThumbs();
    ASSERT_TRUE(InCache("shot.tga"));
    EXPECT_TRUE(imaging::LooksLikeJpeg(ReadBytes(cache + "shot.tga")));
    ASSERT_EQ(View().Count(), 1);
    EXPECT_EQ(View().Title(0), "shot.tga");
    EXPECT_EQ(View().Picture(0).size(), QSize(96, 48));
}

// The chosen view is the one shown: a start with "Vue Vignettes" restored
// shows the list only while it is empty, and the thumbnails of the first
// scan's rows once it has them.
TEST_F(ThumbViewTest, AStartWithThumbnailsRestoredShowsThemOnceAScanHasFoundImages)
{
    ProgramFixture::TearDown();
    testing_support::WriteText(SettingsFile(), "[FMain]\r\nRadioButton3=0\r\nRadioButton4=1\r\n");
    SetUp();
    EXPECT_TRUE(FMain->RadioButton4->Checked());
    EXPECT_TRUE(FMain->ListView1->Visible());
    EXPECT_FALSE(View().Visible());
    EXPECT_TRUE(FMain->ThumbsStale());

    temp.folder("nothing");
    PasteFolder(temp / "nothing");
    EXPECT_TRUE(FMain->ListView1->Visible()) << "no rows, no thumbnails";
    EXPECT_FALSE(View().Visible());

    Image("a.jpg");
    Image("b.jpg");
    Scan();
    EXPECT_FALSE(FMain->ListView1->Visible());
    EXPECT_TRUE(View().Visible());
    EXPECT_EQ(ThumbPaths(), RowPreviews());
    EXPECT_FALSE(FMain->ThumbsStale());
}

// A new folder scanned while the thumbnails are shown shows its own
// thumbnails, not those of the folder before.
TEST_F(ThumbViewTest, ARescanWhileTheThumbnailsAreShownShowsTheNewRows)
{
    Image("a.jpg");
    temp.folder("images/sub");
    Image("sub/b.jpg");
    Scan();
    ShowThumbs();
    ASSERT_EQ(View().Count(), 1);
    FMain->RadioButton2->SetChecked(true); // rescans with the sub-folder
    EXPECT_TRUE(View().Visible());
    EXPECT_EQ(ThumbPaths(), RowPreviews());
    EXPECT_EQ(View().Count(), 2);
    EXPECT_FALSE(FMain->ThumbsStale());

    ::unlink((images + "/a.jpg").c_str());
    ::unlink((images + "/sub/b.jpg").c_str());
    FMain->RadioButton1->SetChecked(true); // rescans and finds nothing
    EXPECT_TRUE(FMain->ListView1->Visible());
    EXPECT_FALSE(View().Visible());
    EXPECT_TRUE(NamesIn(cache).empty());
}

TEST_F(ThumbViewTest, SwitchingBackAndForthWithoutChangesConvertsNothing)
{
    for (const char* name : {"b.jpg", "a.jpg", "c.jpg"})
        Image(name);
    Scan();
    ShowThumbs();
    const std::vector<std::string> before = ThumbPaths();
    const qint64 firstPicture = View().Picture(0).cacheKey();
    for (const std::string& file : NamesIn(cache))
        ::unlink((cache + file).c_str());

    ShowList();
    EXPECT_TRUE(FMain->ListView1->Visible());
    EXPECT_FALSE(View().Visible());
    ShowThumbs();
    EXPECT_TRUE(View().Visible());
    EXPECT_TRUE(NamesIn(cache).empty()) << "no conversion ran";
    EXPECT_EQ(ThumbPaths(), before);
    EXPECT_EQ(View().Picture(0).cacheKey(), firstPicture);
}

TEST_F(ThumbViewTest, RemovingOneRowDeletesItsPreviewAndRebuildsThemAll)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        Image(name);
    Scan();
    ShowThumbs();
    ShowList();
    const std::string removed = FMain->ListView1->Row(1).SubItem;
    const qint64 keptPicture = View().Picture(0).cacheKey();

    RemoveRow(1);
    EXPECT_TRUE(FMain->ThumbsStale());
    EXPECT_FALSE(InCache(removed));
    EXPECT_EQ(View().Count(), 3) << "the view is not rebuilt until it is shown";

    ShowThumbs();
    EXPECT_EQ(ThumbPaths(), RowPreviews());
    EXPECT_NE(View().Picture(0).cacheKey(), keptPicture) << "rebuilt, not kept";
    EXPECT_EQ(NamesIn(cache).size(), 2u);
    EXPECT_FALSE(FMain->ThumbsStale());
}

TEST_F(ThumbViewTest, TwoRowsWithOneFileNameShareAPreviewAndEachShowsItsOwnPicture)
{
    temp.folder("images/red");
    temp.folder("images/blue");
    Image("red/same.jpg", PlainJpeg({230, 10, 10}));
    Image("blue/same.jpg", PlainJpeg({10, 10, 230}));
    Scan(true);
    ASSERT_EQ(FMain->ListView1->Count(), 2);
    ShowThumbs();

    ASSERT_EQ(View().Count(), 2);
    EXPECT_EQ(View().Path(0), View().Path(1));
    for (int i = 0; i < 2; ++i) {
        const bool red = FMain->ListView1->Row(i).Caption.ends_with("/red/");
        const QColor centre = View().Picture(i).pixelColor(48, 36);
        EXPECT_EQ(centre.red() > centre.blue(), red) << i;
    }
    EXPECT_EQ(NamesIn(cache), std::vector<std::string>{"same.jpg"});

    ShowList();
    RemoveRow(0);
    EXPECT_FALSE(InCache("same.jpg"));
}

// A preview left from an earlier run must not stand in for a conversion
// that fails now.
TEST_F(ThumbViewTest, AnOldPreviewIsDeletedBeforeItsRowIsConverted)
{
    Bytes broken = JpegFixture(64, 64);
    broken.resize(40);
    Image("broken.jpg", broken);
    WriteBytes(cache + "broken.jpg", JpegFixture(50, 50));
    Scan();
    ShowThumbs();
    EXPECT_FALSE(InCache("broken.jpg"));
    ASSERT_EQ(View().Count(), 1);
    EXPECT_TRUE(View().Picture(0).isNull());
    EXPECT_EQ(View().Title(0), "broken.jpg");
}

// An empty or cut file among the photos: its cell names it and carries the
// converter's reason in French, in the order of the rows.
TEST_F(ThumbViewTest, AFileThatCannotBeConvertedGetsACellWithItsNameAndTheReason)
{
    Bytes cut = JpegFixture(300, 200);
    cut.resize(cut.size() / 2);
    Image("a.jpg");
    Image("b-empty.jpg", {});
    Image("c-cut.jpg", cut);
    Image("d.jpg");
    Scan();
    ShowThumbs();
    ASSERT_EQ(View().Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(View().Title(i).toStdString(), FMain->ListView1->Row(i).SubItem) << i;
    for (int i : {0, 3}) {
        EXPECT_FALSE(View().Picture(i).isNull()) << i;
        EXPECT_TRUE(View().Failure(i).isEmpty()) << i;
    }
    for (const auto& [i, reason] : {std::pair{1, "format d'image inconnu"}, std::pair{2, "fichier JPEG tronqué"}}) {
        EXPECT_TRUE(View().Picture(i).isNull()) << i;
        EXPECT_EQ(View().Failure(i).toStdString(), reason);
    }
}

TEST_F(ThumbViewTest, AMissingConverterStillAddsAThumbnailPerRow)
{
    Restart({.converter = temp / "no-converter"});
    Image("a.jpg");
    Image("b.jpg");
    Scan();
    ShowThumbs();
    ASSERT_EQ(View().Count(), 2);
    EXPECT_TRUE(View().Picture(1).isNull());
    EXPECT_EQ(View().Title(1), "b.jpg");
    EXPECT_TRUE(View().Failure(1).startsWith("le convertisseur ne démarre pas")) << View().Failure(1).toStdString();
    EXPECT_FALSE(FMain->ThumbsStale());
    EXPECT_EQ(tk::ScreenCursor(), tk::TCursor::Default);
}

TEST_F(ThumbViewTest, ARescanDeletesThePreviewsOfTheRowsItDrops)
{
    Image("a.jpg");
    Image("b.jpg");
    Scan();
    ShowThumbs();
    ASSERT_EQ(NamesIn(cache).size(), 2u);
    ShowList();
    ::unlink((images + "/a.jpg").c_str());
    FMain->RadioButton2->SetChecked(true); // rescans
    EXPECT_TRUE(NamesIn(cache).empty());
    EXPECT_TRUE(FMain->ThumbsStale());
}

TEST_F(ThumbViewTest, ClosingEmptiesTheCacheOfFilesButNeverOfFolders)
{
    Image("a.jpg");
    Scan();
    ShowThumbs();
    WriteBytes(cache + ".hidden", {1});
    WriteBytes(cache + "-dash\nnewline", {1});
    ASSERT_EQ(::symlink((images + "/a.jpg").c_str(), (cache + "link.jpg").c_str()), 0);
    ASSERT_EQ(::symlink("/nowhere", (cache + "dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((cache + "pipe").c_str(), 0644), 0);
    std::filesystem::create_directory(cache + "keep");
    WriteBytes(cache + "keep/inside.jpg", {1});
    ASSERT_EQ(::symlink((cache + "keep").c_str(), (cache + "keep-link").c_str()), 0);

    FMain->Close();

    EXPECT_TRUE(FMain->ScruteDossier1->StopRequested);
    EXPECT_EQ(NamesIn(cache), (std::vector<std::string>{"keep", "keep-link"}));
    EXPECT_EQ(NamesIn(cache + "keep"), std::vector<std::string>{"inside.jpg"});
    EXPECT_TRUE(std::filesystem::exists(images + "/a.jpg")) << "a link's target stays";
}

// ---- While the converter runs ------------------------------------------------

// A stand-in converter whose first run waits at a gate until the test lets
// it go, so that the test can act from inside that run's wait; every run
// then hands over to the real converter. Each case runs with one converter
// at a time and with as many as the processors, so that the test acts while
// the first row's conversion is under way alone or beside the others'.
class ThumbViewWhileConvertingTest : public ThumbViewTest, public ::testing::WithParamInterface<int> {
protected:
    testing_support::ConverterGate gate{temp};
    const std::string runs = temp / "runs";

    void SetUp() override
    {
        const std::string& fifo = gate.path();
        options.converter =
            testing_support::WriteStandInScript(temp, "slow-nconvert",
                                                "echo >> '" + runs + "'\n[ -p '" + fifo + "' ] && cat '" + fifo +
                                                    "' > /dev/null\nexec '" TAVELUNE_BIN_DIR "/nconvert' \"$@\"");
        options.capacity = [capacity = GetParam()] { return capacity; };
        ThumbViewTest::SetUp();
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
            Image(name);
        Scan();
    }

    // How many conversions were started.
    int ConverterRuns() const
    {
        std::ifstream log(runs);
        return static_cast<int>(std::count(std::istreambuf_iterator<char>(log), {}, '\n'));
    }

    // Runs `action` from the message pump of the first conversion's wait,
    // once that conversion has started and has been let go on, but before
    // its end is seen (that comes through the message pump, after
    // `action`); every later run goes on at once. It is let go first: with
    // one converter for the whole program, an action that converts too (a
    // build inside the wait) needs its room.
    void DuringFirstConversion(std::function<void()> action)
    {
        QTimer::singleShot(0, [this, action] {
            // Opening succeeds once the waiting run holds the other end (the
            // run starts its converter through the event loop, which goes
            // on meanwhile); closing lets it go on.
            int fd = -1;
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return (fd = ::open(gate.path().c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }, 60000));
            ::unlink(gate.path().c_str());
            if (fd >= 0)
                ::close(fd);
            action();
        });
    }
};

TEST_P(ThumbViewWhileConvertingTest, RowsRemovedMeanwhileStopTheBuildAndLeaveItStale)
{
    DuringFirstConversion([this] {
        FMain->ListView1->SelectAll();
        Click(FMain->Button5);
    });
    ShowThumbs();
    EXPECT_EQ(FMain->ListView1->Count(), 0);
    EXPECT_EQ(View().Count(), 0);
    EXPECT_TRUE(FMain->ThumbsStale());
    EXPECT_EQ(tk::ScreenCursor(), tk::TCursor::Default);
    EXPECT_TRUE(NamesIn(cache).empty()) << "the preview of a removed row stays behind";
    EXPECT_LE(ConverterRuns(), TConverterService::DefaultCapacity()) << "only those under way at the stop";
}

TEST_P(ThumbViewWhileConvertingTest, ARescanMeanwhileLeavesTheViewStaleForTheNextSwitch)
{
    DuringFirstConversion([this] { FMain->RadioButton2->SetChecked(true); });
    ShowThumbs();
    EXPECT_EQ(FMain->ListView1->Count(), 4);
    EXPECT_TRUE(FMain->ThumbsStale());
    ShowList();
    ShowThumbs();
    EXPECT_EQ(ThumbPaths(), RowPreviews());
    EXPECT_FALSE(FMain->ThumbsStale());
}

TEST_P(ThumbViewWhileConvertingTest, ClosingTheWindowMeanwhileLeavesNoPreviewBehind)
{
    DuringFirstConversion([this] { FMain->Close(); });
    ShowThumbs();
    EXPECT_TRUE(FMain->Widget()->isHidden());
    EXPECT_TRUE(NamesIn(cache).empty());
    EXPECT_EQ(View().Count(), 0);
    EXPECT_EQ(tk::ScreenCursor(), tk::TCursor::Default);
    EXPECT_LE(ConverterRuns(), TConverterService::DefaultCapacity()) << "only those under way at the close";
}

// Back to the list and to the view again while a build waits: a second
// build runs to its end inside the first, which then adds its own after it.
TEST_P(ThumbViewWhileConvertingTest, ABuildInsideABuildRunsBothToTheirEnd)
{
    tk::TCursor cursorInside = tk::TCursor::Default;
    DuringFirstConversion([&] {
        cursorInside = tk::ScreenCursor();
        ShowList();
        ShowThumbs();
    });
    ShowThumbs();
    EXPECT_EQ(cursorInside, tk::TCursor::HourGlass);
    std::vector<std::string> twice = RowPreviews();
    const std::vector<std::string> once = twice;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(ThumbPaths(), twice);
    EXPECT_FALSE(FMain->ThumbsStale());
    EXPECT_EQ(tk::ScreenCursor(), tk::TCursor::Default);
    EXPECT_EQ(NamesIn(cache).size(), 4u);
}

// "Annuler" shows the main window while the run waits for its converter;
// the user chooses the thumbnail view there.
TEST_P(ThumbViewWhileConvertingTest, ABuildInsideABatchRunsWaitCompletesAndTheRunEnds)
{
    DuringFirstConversion([this] {
        FStatus->Button1->Click();
        ShowThumbs();
    });
    Click(FMain->Button1);
    EXPECT_FALSE(FMain->RunGate().UnderWay());
    EXPECT_TRUE(FMain->Showing());
    EXPECT_EQ(ThumbPaths(), RowPreviews());
    for (int i = 0; i < View().Count(); ++i)
        EXPECT_FALSE(View().Picture(i).isNull()) << i;
    EXPECT_FALSE(FMain->ThumbsStale());
    EXPECT_EQ(tk::ScreenCursor(), tk::TCursor::Default);
}

INSTANTIATE_TEST_SUITE_P(Converters, ThumbViewWhileConvertingTest, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? "OneAtATime" : "AsManyAsTheProcessors";
                         });

// ---- One capacity for the whole program ---------------------------------------

// The run and the thumbnail view convert on the program's one set of
// converters: a build started while the run's converters are under way
// waits for room rather than start as many again. Each converter signs in
// a folder while it runs and notes how many have signed in; the run's are
// held at a gate until the build has had its chance to start its own.
class ThumbViewDuringARunTest : public ThumbViewTest {
protected:
    static constexpr int kCapacity = 2;
    testing_support::ConverterGate gate{temp};
    const std::string running = temp.folder("running");
    const std::string counts = temp / "counts";

    void SetUp() override
    {
        options.capacity = [] { return kCapacity; };
        // $4 is the output: a preview's is in the cache.
        options.converter = testing_support::WriteStandInScript(
            temp, "counting-nconvert",
            "touch '" + running + "/'$$\nls '" + running + "' | wc -l >> '" + counts +
                "'\n"
                "case \"$4\" in '" +
                cache + "'*) ;; *) cat '" + gate.path() +
                "' > /dev/null;; esac\n"
                "'" TAVELUNE_BIN_DIR "/nconvert' \"$@\"\nstatus=$?\nrm '" +
                running + "/'$$\nexit $status");
        ThumbViewTest::SetUp();
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
            Image(name);
        Scan();
    }

    // How many converters had signed in, as each of them saw it.
    std::vector<int> Counts() const
    {
        std::vector<int> seen;
        std::ifstream log(counts);
        for (int count; log >> count;)
            seen.push_back(count);
        return seen;
    }
};

TEST_F(ThumbViewDuringARunTest, ABuildWhileTheRunsConvertersAreUnderWayNeverRunsMoreThanTheOneCapacity)
{
    QTimer::singleShot(0, [this] {
        // Once the run's converters are at the gate: "Annuler" shows the
        // main window while they are still under way, and the user chooses
        // the thumbnail view there.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Counts().size() == std::size_t(kCapacity); }));
        FStatus->Button1->Click();
        // The gate opens a while into the build's wait, time enough for a
        // build that did not wait for room to have started its converters.
        QTimer::singleShot(300, [this] {
            const int fd = ::open(gate.path().c_str(), O_WRONLY);
            if (fd >= 0)
                ::close(fd);
        });
        ShowThumbs();
    });
    Click(FMain->Button1);

    EXPECT_FALSE(FMain->RunGate().UnderWay());
    EXPECT_EQ(ThumbPaths(), RowPreviews());
    EXPECT_FALSE(FMain->ThumbsStale());
    const std::vector<int> seen = Counts();
    EXPECT_EQ(seen.size(), std::size_t(kCapacity) + 4) << "the run's two and one per row";
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), kCapacity);
}

// ---- On a pool of converters ---------------------------------------------------

// Several converters at once, with a stand-in that holds the conversion of
// one chosen source at a gate until the test lets it go, and otherwise hands
// over to the real converter. Each image is of one plain colour of its own,
// so that each thumbnail tells whose preview it read.
class ThumbViewPoolTest : public ThumbViewTest {
protected:
    testing_support::ConverterGate gate{temp};
    const std::string heldSource = temp / "held-source";

    void SetUp() override
    {
        testing_support::WriteText(heldSource, "");
        // The source is the converter's last argument.
        options.converter = testing_support::WriteStandInScript(temp, "holding-nconvert",
                                                                "for source; do :; done\n"
                                                                "[ \"$source\" = \"$(cat '" +
                                                                    heldSource + "')\" ] && cat '" + gate.path() +
                                                                    "' > /dev/null\n"
                                                                    "exec '" TAVELUNE_BIN_DIR "/nconvert' \"$@\"");
        ThumbViewTest::SetUp();
    }

    void ScanColours(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& images)
    {
        for (const auto& [relative, rgb] : images)
            Image(relative, PlainJpeg(rgb));
        Scan(true);
    }
    // While the conversion of `row` is held (it has started), once `ready`
    // holds, runs `check` and lets the conversion go on.
    void HoldRow(int row, std::function<bool()> ready, std::function<void()> check)
    {
        testing_support::WriteText(heldSource, SourcePathOf(FMain->ListView1->Row(row)));
        QTimer::singleShot(0, [this, ready, check] {
            const int fd = ::open(gate.path().c_str(), O_WRONLY);
            EXPECT_TRUE(QTest::qWaitFor(ready));
            check();
            if (fd >= 0)
                ::close(fd);
        });
    }
    bool AllInCacheBut(int row)
    {
        for (int i = 0; i < FMain->ListView1->Count(); ++i)
            if (i != row && !InCache(FMain->ListView1->Row(i).SubItem))
                return false;
        return true;
    }
    // The colour at the middle of a thumbnail's picture.
    std::vector<int> ColourOf(int thumbnail)
    {
        const QImage& picture = View().Picture(thumbnail);
        if (picture.isNull())
            return {};
        const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        return {centre.red(), centre.green(), centre.blue()};
    }
    static void ExpectNear(const std::vector<int>& seen, const std::vector<std::uint8_t>& wanted, int thumbnail)
    {
        ASSERT_EQ(seen.size(), 3u) << "no picture in thumbnail " << thumbnail;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(seen[c], wanted[c], 24) << "thumbnail " << thumbnail << ", channel " << c;
    }
};

// Held row: the rows before it have their thumbnails while it converts; the
// rows after it, whose converters end first, wait for it.
class ThumbViewPoolOrderTest : public ThumbViewPoolTest, public ::testing::WithParamInterface<int> {};

TEST_P(ThumbViewPoolOrderTest, AddsTheThumbnailsInTheOrderOfTheRowsAsThePreviewsCome)
{
    options.capacity = [] { return 3; };
    Restart();
    const std::vector<std::vector<std::uint8_t>> colours = {{230, 20, 20},  {20, 200, 20},  {20, 20, 230},
                                                            {230, 230, 20}, {230, 20, 230}, {20, 230, 230}};
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> images;
    for (std::size_t i = 0; i < colours.size(); ++i)
        images.push_back({"p" + std::to_string(i) + ".jpg", colours[i]});
    ScanColours(images);
    ASSERT_EQ(RowNames(), (std::vector<std::string>{"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg"}));

    const int held = GetParam();
    int shownWhileHeld = -1;
    HoldRow(
        held, [&] { return AllInCacheBut(held) && View().Count() >= held; },
        [&] {
            shownWhileHeld = View().Count();
            EXPECT_EQ(tk::ScreenCursor(), tk::TCursor::HourGlass);
        });
    ShowThumbs();

    EXPECT_EQ(shownWhileHeld, held);
    EXPECT_EQ(ThumbPaths(), RowPreviews());
    for (int i = 0; i < View().Count(); ++i)
        ExpectNear(ColourOf(i), colours[i], i);
    EXPECT_FALSE(FMain->ThumbsStale());
    EXPECT_EQ(tk::ScreenCursor(), tk::TCursor::Default);
}

INSTANTIATE_TEST_SUITE_P(HeldRow, ThumbViewPoolOrderTest, ::testing::Values(0, 2));

// Two rows share one preview file behind a slow first row: the later one's
// conversion must not write over the file before the earlier one's
// thumbnail has read it. With two converters and the first held, the row
// after the pair converts only once the pair's second would have, were it
// let in early.
TEST_F(ThumbViewPoolTest, ARowSharingAPreviewWaitsUntilTheRowBeforeItHasItsThumbnail)
{
    options.capacity = [] { return 2; };
    Restart();
    const std::vector<std::uint8_t> white{230, 230, 230}, red{230, 20, 20}, blue{20, 20, 230}, green{20, 200, 20};
    for (const char* folder : {"1", "2", "3", "4"})
        temp.folder(std::string("images/") + folder);
    ScanColours({{"1/first.jpg", white}, {"2/same.jpg", red}, {"3/same.jpg", blue}, {"4/after.jpg", green}});
    ASSERT_EQ(RowNames(), (std::vector<std::string>{"first.jpg", "same.jpg", "same.jpg", "after.jpg"}));

    HoldRow(
        0, [&] { return InCache("same.jpg") && InCache("after.jpg"); }, [] {});
    ShowThumbs();

    ASSERT_EQ(View().Count(), 4);
    ExpectNear(ColourOf(1), red, 1);
    ExpectNear(ColourOf(2), blue, 2);
    EXPECT_EQ(NamesIn(cache), (std::vector<std::string>{"after.jpg", "first.jpg", "same.jpg"}));
}

} // namespace
