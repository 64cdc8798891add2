/*
 * Checks how a path from outside the program's own controls becomes the chosen folder: through
 * start arguments, through OpenFolderFromOutside, and through a drag onto the main window. Each
 * test sends a path from a small temporary tree through one of these entries, then reads the
 * folder edit, the list rows and the recorded boxes. A file stands for the folder that holds it. A
 * missing path gives an error box, except in a drag, which is refused silently. Start arguments
 * take effect once events are processed, so their tests must pump before checking the outcome.
 */
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>
#include <ostream>

#include "ProgramFixture.h"
#include "app/CommandLine.h"
#include "app/OpenFolder.h"
#include "support/TempFolder.h"

namespace {

using testing_support::TempFolder;

// A folder tree with blanks in its names: "a folder/with blanks" holds two
// images, "a folder" one.
class OpenFromOutside : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        temp.folder("a folder");
        temp.folder("a folder/with blanks");
        temp.file("a folder/top.jpg");
        temp.file("a folder/with blanks/one.jpg");
        temp.file("a folder/with blanks/two.jpg");
    }

    QString EditText() const { return FMain->JvDirectoryEdit1->Text(); }

    // A drag from the file manager entering the main window, then (when
    // `release`) dropped there; returns whether the window took it.
    bool DragOnto(const std::string& path, bool release)
    {
        // The events keep a pointer to this data and do not own it, so it has to outlive both of
        // them.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QFile::decodeName(path.c_str()))});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FMain->Widget(), &enter);
        // A refused enter ends the drag here, since a window that refuses a drag is sent no drop.
        // With `release` set, the result is therefore true when both the enter and the drop were
        // accepted.
        if (!release || !enter.isAccepted())
            return enter.isAccepted();
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FMain->Widget(), &drop);
        return drop.isAccepted();
    }

    TempFolder temp;
};

struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments; // relative to the temporary folder
    std::string folder;                 // what the edit shows, relative
    std::vector<std::string> rows;
};

// Gives googletest the case name to print in a failure message.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class StartArguments : public OpenFromOutside, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(StartArguments, ChooseTheFolderAndListIt)
{
    const ArgumentCase& c = GetParam();
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(temp / argument);
    // The scan is awaited through its end-of-scan box, because this call returns before the edit
    // has changed.
    OpenStartFolder(*FMain, ReadCommandLine(arguments).folder);
    // The folder is chosen once the message loop runs, not before.
    EXPECT_TRUE(EditText().isEmpty());
    // QTRY_COMPARE would report a time-out to QTest, not to this test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FinishedBoxes() == 1; }, 5000));
    EXPECT_EQ(EditText(), QFile::decodeName((temp / c.folder).c_str()));
    EXPECT_EQ(RowNames(), c.rows);
    // The one box is the end-of-scan box already counted, so no error box came with it.
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// In the last case the second argument is ignored: "a folder" is listed without its sub-folder,
// which leaves top.jpg and neither one.jpg nor two.jpg.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartArguments,
    ::testing::Values(
        ArgumentCase{"FolderWithBlanks", {"a folder/with blanks"}, "a folder/with blanks", {"one.jpg", "two.jpg"}},
        ArgumentCase{
            "FileGivesItsFolder", {"a folder/with blanks/two.jpg"}, "a folder/with blanks", {"one.jpg", "two.jpg"}},
        ArgumentCase{"TheFirstOfSeveralCounts", {"a folder", "a folder/with blanks"}, "a folder", {"top.jpg"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenFromOutside, AMissingPathGivesTheErrorBoxAndAnEmptyEdit)
{
    // Fills the edit first, so that finding it empty later shows that the missing path cleared it.
    PasteFolder(temp / "a folder");
    const std::string missing = temp / "no such folder";
    OpenFolderFromOutside(*FMain->JvDirectoryEdit1, missing);
    EXPECT_TRUE(EditText().isEmpty());
    // The first box ends the scan of "a folder", the second is the error; the missing path adds no
    // end-of-scan box.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes.back().title, "Erreur");
    EXPECT_EQ(boxes.boxes.back().icon, tk::TMsgIcon::Error);
    EXPECT_TRUE(boxes.boxes.back().text.contains(QFile::decodeName(missing.c_str())));
}

TEST_F(OpenFromOutside, AMissingStartArgumentGivesTheErrorBoxOnce)
{
    OpenStartFolder(*FMain, {temp / "gone"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 5000));
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes.front().title, "Erreur");
    EXPECT_TRUE(EditText().isEmpty());
    EXPECT_EQ(FinishedBoxes(), 0);
}

TEST_F(OpenFromOutside, NoArgumentLeavesTheEditEmpty)
{
    OpenStartFolder(*FMain, {});
    // Gives a deferred choice the chance to run; without this pump the checks below would pass
    // whatever had been queued.
    QApplication::processEvents();
    EXPECT_TRUE(EditText().isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(OpenFromOutside, AFolderDroppedOnTheWindowIsChosenAndListed)
{
    // No wait is needed: sendEvent delivers the drop directly, and the scan it starts has ended
    // when DragOnto returns.
    EXPECT_TRUE(DragOnto(temp / "a folder/with blanks", true));
    EXPECT_EQ(EditText(), QFile::decodeName((temp / "a folder/with blanks").c_str()));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"one.jpg", "two.jpg"}));
    EXPECT_EQ(FinishedBoxes(), 1);

    // A file dropped next chooses its folder.
    EXPECT_TRUE(DragOnto(temp / "a folder/top.jpg", true));
    EXPECT_EQ(EditText(), QFile::decodeName((temp / "a folder").c_str()));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"top.jpg"}));
}

TEST_F(OpenFromOutside, ADragOfWhatDoesNotExistIsRefusedWithoutABox)
{
    PasteFolder(temp / "a folder");
    EXPECT_FALSE(DragOnto(temp / "vanished", false));
    EXPECT_FALSE(DragOnto(temp / "vanished", true));
    EXPECT_EQ(EditText(), QFile::decodeName((temp / "a folder").c_str()));
    // The one box belongs to the scan started by PasteFolder.
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

} // namespace
