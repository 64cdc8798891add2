#include <algorithm>
#include <chrono>
#include <thread>

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "ProgramFixture.h"
#include "support/TempFolder.h"
#include "toolkit/Cursor.h"

namespace {

using testing_support::TempFolder;

class ImageListTest : public ProgramFixture {
protected:
    TempFolder temp;

    // n images named img00.jpg … in `folder` (relative to temp; "" = temp).
    void MakeImages(const std::string& folder, int n, const std::string& prefix = "img")
    {
        for (int i = 0; i < n; ++i) {
            char name[64];
            snprintf(name, sizeof name, "%s%02d.jpg", prefix.c_str(), i);
            temp.file(folder.empty() ? name : folder + "/" + name);
        }
    }

    // Runs `action` once, in the scan's handler of a found file, when the
    // list reaches `rows` rows; that handler then takes the scan's pump
    // interval, so that the scan pumps before its next file.
    void InRow(int rows, std::function<void()> action)
    {
        auto done = std::make_shared<bool>(false);
        TScruteEvent addRow = FMain->ScruteDossier1->OnFichier;
        FMain->ScruteDossier1->OnFichier = [=, this](tk::TComponent* sender, std::string name) {
            addRow(sender, name);
            if (!*done && FMain->ListView1->Count() == rows) {
                *done = true;
                action();
                std::this_thread::sleep_for(std::chrono::milliseconds(TScruteDossier::kPumpIntervalMs + 1));
            }
        };
    }

    // A long scan: the handler of every `files`-th found file takes the
    // scan's pump interval, so that the scan pumps after it.
    void PumpEvery(int files)
    {
        auto found = std::make_shared<int>(0);
        TScruteEvent addRow = FMain->ScruteDossier1->OnFichier;
        FMain->ScruteDossier1->OnFichier = [=](tk::TComponent* sender, std::string name) {
            addRow(sender, name);
            if (++*found % files == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(TScruteDossier::kPumpIntervalMs + 1));
        };
    }

    // Runs `action` once, from the message pump of the running scan, when
    // the list reaches `rows` rows.
    void AtRow(int rows, std::function<void()> action)
    {
        InRow(rows, [action] { QTimer::singleShot(0, action); });
    }

    // A click of the left button on a widget, queued as the window system
    // queues one: it is handled at the next message pump.
    static void QueueClick(QWidget* widget)
    {
        const QPointF at = QRectF(widget->rect()).center();
        const QPointF global = widget->mapToGlobal(at);
        QCoreApplication::postEvent(
            widget,
            new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            widget,
            new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
};

TEST_F(ImageListTest, AFolderOfTwelveImagesGivesTwelveRowsTheCountAndOneBox)
{
    MakeImages("", 12);
    temp.file("notes.txt");
    PasteFolder(temp.path());

    ASSERT_EQ(FMain->ListView1->Count(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(FMain->ListView1->Row(i).Caption, temp.path() + "/");
    EXPECT_EQ(StatusText(), "12 image(s) chargée(s)");
    EXPECT_EQ(FMain->FoundCount(), 12);
    EXPECT_EQ(FinishedBoxes(), 1);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(tk::ScreenCursor(), tk::TCursor::Default);
}

TEST_F(ImageListTest, RowsFollowTheReportOrderOfThePatterns)
{
    for (const char* name : {"b.tga", "a.JPG", "c.jpeg", "d.png"})
        temp.file(name);
    PasteFolder(temp.path());
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.JPG", "c.jpeg", "b.tga"}));
}

TEST_F(ImageListTest, ScopeButtonsRescanWithOrWithoutSubFolders)
{
    MakeImages("", 2);
    temp.folder("sub");
    MakeImages("sub", 3, "s");
    PasteFolder(temp.path());
    EXPECT_EQ(FMain->ListView1->Count(), 2);

    FMain->RadioButton2->SetChecked(true);
    EXPECT_EQ(FMain->ListView1->Count(), 5);
    EXPECT_EQ(FMain->ListView1->Row(4).Caption, temp.path() + "/sub/");
    EXPECT_EQ(FinishedBoxes(), 2);

    FMain->RadioButton2->SetChecked(true); // already checked: nothing happens
    EXPECT_EQ(FinishedBoxes(), 2);

    FMain->RadioButton1->SetChecked(true);
    EXPECT_EQ(FMain->ListView1->Count(), 2);
    EXPECT_EQ(FinishedBoxes(), 3);
}

TEST_F(ImageListTest, AFolderWithoutImagesEmptiesTheListAndCountsNone)
{
    MakeImages("", 4);
    temp.folder("empty");
    PasteFolder(temp.path());
    PasteFolder(temp / "empty");
    EXPECT_EQ(FMain->ListView1->Count(), 0);
    EXPECT_EQ(StatusText(), "0 image(s) chargée(s)") << "the last folder's count over an empty list";
    EXPECT_EQ(FinishedBoxes(), 2);

    PasteFolder(temp / "does-not-exist");
    EXPECT_EQ(FMain->ListView1->Count(), 0);
    EXPECT_EQ(StatusText(), "0 image(s) chargée(s)");
    EXPECT_EQ(FinishedBoxes(), 3) << "a missing folder is no error, only an empty list";
    EXPECT_EQ(boxes.boxes.size(), 3u);
}

// A path typed key by key is scanned once, when the typing pauses or at
// Enter, and keeps every key; the first "/" alone scans nothing.
TEST_F(ImageListTest, TypingAPathScansItOnceAtThePauseOrAtEnter)
{
    MakeImages("", 3);
    temp.folder("sub");
    MakeImages("sub", 2, "s");
    auto* line = FMain->JvDirectoryEdit1->Widget()->findChild<QLineEdit*>();
    const QString typed = QString::fromStdString(temp.path());

    QTest::keyClicks(line, typed);
    EXPECT_EQ(FinishedBoxes(), 0) << "a scan started before the typing paused";
    ASSERT_TRUE(QTest::qWaitFor([this] { return FinishedBoxes() == 1; }, 10000));
    EXPECT_FALSE(FMain->JvDirectoryEdit1->ChangePending());
    EXPECT_EQ(FMain->JvDirectoryEdit1->Text(), typed);
    EXPECT_EQ(FMain->ListView1->Count(), 3);

    QTest::keyClicks(line, "/sub");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(FinishedBoxes(), 2) << "Enter scans at once";
    EXPECT_FALSE(FMain->JvDirectoryEdit1->ChangePending());
    ASSERT_EQ(FMain->ListView1->Count(), 2);
    EXPECT_EQ(FMain->ListView1->Row(0).Caption, temp.path() + "/sub/");
}

TEST_F(ImageListTest, SupprSelectionRemovesTheSelectedRowsAndCountsWhatIsLeft)
{
    MakeImages("", 10);
    PasteFolder(temp.path());
    const std::vector<std::string> before = RowNames();
    // The thumbnails built once, so that they match the rows.
    FMain->RadioButton4->SetChecked(true);
    FMain->RadioButton3->SetChecked(true);
    ASSERT_FALSE(FMain->ThumbsStale());
    for (int i : {2, 5, 9})
        FMain->ListView1->SetSelected(i, true);
    FMain->Button5->Click();

    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i)
        if (i != 2 && i != 5 && i != 9)
            expected.push_back(before[i]);
    EXPECT_EQ(RowNames(), expected);
    EXPECT_EQ(StatusText(), "7 image(s) chargée(s)");
    EXPECT_EQ(FMain->FoundCount(), 10);
    EXPECT_TRUE(FMain->ThumbsStale());

    FMain->Button5->Click(); // nothing selected: the count is shown again
    EXPECT_EQ(FMain->ListView1->Count(), 7);
    EXPECT_EQ(StatusText(), "7 image(s) chargée(s)");
}

TEST_F(ImageListTest, SelectAllAndDeselect)
{
    MakeImages("", 5);
    PasteFolder(temp.path());
    FMain->Button3->Click();
    EXPECT_EQ(FMain->ListView1->SelCount(), 5);
    FMain->Button4->Click();
    EXPECT_EQ(FMain->ListView1->SelCount(), 0);
}

TEST_F(ImageListTest, ANameThatIsNotUtf8ReachesItsRowByteForByte)
{
    const std::string name = "photo-\xe9t\xe9\xff.jpg";
    temp.file(name);
    PasteFolder(temp.path());
    ASSERT_EQ(FMain->ListView1->Count(), 1);
    EXPECT_EQ(FMain->ListView1->Row(0).SubItem, name);
}

TEST_F(ImageListTest, AFileInTheRootGetsTheCaptionSlash)
{
    // A file of the root, reported as the scanner reports it (the scanner's
    // own tests show that it forms such paths from "/"): the row's caption
    // comes from the scanner's split of the path.
    TScruteDossier* scanner = FMain->ScruteDossier1;
    scanner->CurrentFile = "/photo.jpg";
    scanner->OnFichier(scanner, scanner->CurrentFile);
    ASSERT_EQ(FMain->ListView1->Count(), 1);
    EXPECT_EQ(FMain->ListView1->Row(0).Caption, "/");
    EXPECT_EQ(FMain->ListView1->Row(0).SubItem, "photo.jpg");
}

TEST_F(ImageListTest, ANewScanStartedDuringAScanReplacesItsRows)
{
    MakeImages("", 30, "old");
    temp.folder("other");
    MakeImages("other", 4, "new");
    AtRow(5, [&] { PasteFolder(temp / "other"); });
    // Which scan each end-of-scan box belongs to: scans are numbered as they begin.
    std::vector<int> running, finished;
    int begun = 0;
    tk::TNotifyEvent begin = FMain->ScruteDossier1->OnExecute, end = FMain->ScruteDossier1->OnFinExecute;
    FMain->ScruteDossier1->OnExecute = [&](tk::TComponent* sender) {
        running.push_back(++begun);
        begin(sender);
    };
    FMain->ScruteDossier1->OnFinExecute = [&](tk::TComponent* sender) {
        finished.push_back(running.back());
        running.pop_back();
        end(sender);
    };
    PasteFolder(temp.path());

    std::vector<std::string> rows = RowNames();
    std::sort(rows.begin(), rows.end()); // listing order is the file system's
    EXPECT_EQ(rows, (std::vector<std::string>{"new00.jpg", "new01.jpg", "new02.jpg", "new03.jpg"}));
    EXPECT_EQ(FMain->FoundCount(), 4);
    EXPECT_EQ(StatusText(), "4 image(s) chargée(s)");
    EXPECT_EQ(FinishedBoxes(), 2);
    EXPECT_EQ(finished, (std::vector<int>{2, 1})) << "the new scan's box, then the interrupted one's";
}

TEST_F(ImageListTest, EmptyingTheFolderDuringAScanEndsItAndKeepsItsRows)
{
    MakeImages("", 30);
    AtRow(6, [&] { PasteFolder(""); });
    PasteFolder(temp.path());

    EXPECT_GE(FMain->ListView1->Count(), 6);
    EXPECT_LT(FMain->ListView1->Count(), 30);
    EXPECT_EQ(FMain->FoundCount(), 0);
    EXPECT_EQ(StatusText(), ImageCountText(FMain->ListView1->Count())) << "the last count shown stays";
    EXPECT_EQ(FinishedBoxes(), 1);
}

TEST_F(ImageListTest, RowsRemovedDuringAScanDoNotLowerTheCount)
{
    MakeImages("", 20);
    AtRow(5, [&] {
        FMain->ListView1->SetSelected(0, true);
        FMain->ListView1->SetSelected(1, true);
        FMain->Button5->Click();
        EXPECT_EQ(StatusText(), "3 image(s) chargée(s)");
    });
    PasteFolder(temp.path());

    EXPECT_EQ(FMain->ListView1->Count(), 18);
    EXPECT_EQ(FMain->FoundCount(), 20);
    EXPECT_EQ(StatusText(), "20 image(s) chargée(s)") << "the next added row shows FoundCount";
}

// A command clicked while a scan runs is handled between two of its files;
// the scan then goes on where it was.
TEST_F(ImageListTest, AClickDuringAScanIsHandledBetweenTwoFiles)
{
    MakeImages("", 200);
    InRow(50, [&] { QueueClick(FMain->Button3->Widget()); }); // « Tout sélectionner »
    PasteFolder(temp.path());

    ASSERT_EQ(FMain->ListView1->Count(), 200);
    EXPECT_EQ(FMain->ListView1->SelCount(), 50) << "the rows there at the click, no more";
    EXPECT_TRUE(FMain->ListView1->IsSelected(49));
    EXPECT_FALSE(FMain->ListView1->IsSelected(50));
    EXPECT_EQ(StatusText(), "200 image(s) chargée(s)");
}

// A click on the other scope stops the running scan between two files and
// lists the folder again.
TEST_F(ImageListTest, AClickOnTheOtherScopeDuringAScanStopsItAndScansAgain)
{
    MakeImages("", 100);
    temp.folder("sub");
    MakeImages("sub", 100, "s");
    FMain->RadioButton2->SetChecked(true); // « Tous les sous-répertoires »
    PasteFolder(temp.path());
    ASSERT_EQ(FMain->ListView1->Count(), 200);

    InRow(50, [&] { QueueClick(FMain->RadioButton1->Widget()); }); // « Ce répertoire uniquement »
    FMain->RadioButton2->SetChecked(false);
    FMain->RadioButton2->SetChecked(true);

    EXPECT_TRUE(FMain->RadioButton1->Checked());
    ASSERT_EQ(FMain->ListView1->Count(), 100) << "the new scan's rows only";
    EXPECT_EQ(FMain->ListView1->Row(99).Caption, temp.path() + "/");
    EXPECT_EQ(FMain->FoundCount(), 100);
    EXPECT_EQ(FinishedBoxes(), 3);
}

// The list and the count are drawn while a long scan runs, not only at its end.
TEST_F(ImageListTest, TheListAndTheCountAreDrawnDuringAScan)
{
    MakeImages("", 200);
    class PaintWatch : public QObject {
    public:
        explicit PaintWatch(const tk::TListView& list) : list_(list) {}
        std::vector<int> rowsAtPaint; // rows in the list at each paint
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                rowsAtPaint.push_back(list_.Count());
            return false;
        }

    private:
        const tk::TListView& list_;
    } listPaints(*FMain->ListView1), countPaints(*FMain->ListView1);
    auto* view = static_cast<QAbstractItemView*>(FMain->ListView1->Widget());
    view->viewport()->installEventFilter(&listPaints);
    FMain->StatusBar1->Widget()->findChild<QLabel*>()->installEventFilter(&countPaints);
    PumpEvery(10);
    PasteFolder(temp.path());

    ASSERT_EQ(FMain->ListView1->Count(), 200);
    auto drawnMidScan = [](const std::vector<int>& rows) {
        return std::any_of(rows.begin(), rows.end(), [](int n) { return n > 0 && n < 200; });
    };
    EXPECT_TRUE(drawnMidScan(listPaints.rowsAtPaint)) << testing::PrintToString(listPaints.rowsAtPaint);
    EXPECT_TRUE(drawnMidScan(countPaints.rowsAtPaint)) << testing::PrintToString(countPaints.rowsAtPaint);
}

// Rows stand in the order the scanner reported their files, across folders
// and across the pumps between them.
TEST_F(ImageListTest, RowsKeepTheReportOrderAcrossPumps)
{
    MakeImages("", 30, "root");
    for (const char* folder : {"b", "a", "a/deep", "c"}) {
        temp.folder(folder);
        MakeImages(folder, 30, "f");
    }
    FMain->RadioButton2->SetChecked(true);
    PumpEvery(40);
    std::vector<std::string> reported;
    TScruteEvent addRow = FMain->ScruteDossier1->OnFichier;
    FMain->ScruteDossier1->OnFichier = [&](tk::TComponent* sender, std::string name) {
        reported.push_back(name);
        addRow(sender, name);
    };
    PasteFolder(temp.path());

    ASSERT_EQ(FMain->ListView1->Count(), 150);
    std::vector<std::string> rows;
    for (int i = 0; i < FMain->ListView1->Count(); ++i)
        rows.push_back(FMain->ListView1->Row(i).Caption + FMain->ListView1->Row(i).SubItem);
    EXPECT_EQ(rows, reported);
    EXPECT_EQ(rows[30], temp / "a/f00.jpg") << "a folder's files, then its sub-folders in name order";
    EXPECT_EQ(rows[60], temp / "a/deep/f00.jpg");
    EXPECT_EQ(rows[90], temp / "b/f00.jpg");
}

TEST_F(ImageListTest, ClosingTheMainWindowDuringAScanEndsTheScanAndTheProgram)
{
    MakeImages("", 200);
    // The real box this time: the end-of-scan box must not wait for anyone
    // once the program is ending.
    tk::SetMessagePresenter({});
    bool watchdogFired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        watchdogFired = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(20000);
    AtRow(10, [&] { FMain->Widget()->close(); });
    QTimer::singleShot(0, [&] { PasteFolder(temp.path()); });
    application->Run();

    EXPECT_FALSE(watchdogFired);
    EXPECT_TRUE(application->Terminated());
    EXPECT_LT(FMain->ListView1->Count(), 200) << "the scan stopped";
}

} // namespace
