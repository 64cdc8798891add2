/*
 * Checks the preview that a double-click on the list opens: which row it shows, its caption and
 * picture size, and the error box for a file that cannot be shown. The preview is modal, so the
 * double-click does not return while it is up. DoubleClickList therefore queues a probe before
 * clicking; the probe runs inside the preview's event loop, records its state in a Shown and
 * closes it. Rows are added to the list directly, without a scan, so a test can also list a file
 * that does not exist.
 */
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "ProgramFixture.h"
#include "app/FenPreview.h"
#include "converter/Fixtures.h"
#include "imaging/Image.h"
#include "support/TempFolder.h"

namespace {

using converter::test::Bytes;
using converter::test::WriteBytes;
using testing_support::TempFolder;

// What the preview window showed while it was up.
struct Shown {
    bool visible = false;
    bool modal = false;
    QString caption;
    QSize picture;
    bool closedByDoubleClick = false;
};

// Three bytes per pixel, all 128; a 50 by 20 image takes 3000 bytes. The cast makes the whole
// product a size_t computation.
imaging::Image Grey(int width, int height)
{
    return {width, height, 3, std::vector<std::uint8_t>(std::size_t(width) * height * 3, 128)};
}

class PreviewTest : public ProgramFixture {
protected:
    TempFolder temp;

    // The slash at the end lets a row's folder and name be joined into a full path by plain
    // concatenation.
    std::string Folder() const { return temp.path() + "/"; }
    void AddRow(const std::string& name) { FMain->ListView1->AddRow(Folder(), name); }
    void AddImage(const std::string& name, const Bytes& bytes)
    {
        WriteBytes(Folder() + name, bytes);
        AddRow(name);
    }
    QAbstractItemView* View() const { return qobject_cast<QAbstractItemView*>(FMain->ListView1->Widget()); }
    // visualRect gives viewport coordinates, which is why the clicks go to the viewport and not to
    // the view itself.
    QPoint RowCentre(int row) const { return View()->visualRect(View()->model()->index(row, 0)).center(); }

    // Double-clicks the list at `where`. If the preview opens, notes what it
    // shows and closes it as the user does, by a double-click on the picture.
    Shown DoubleClickList(QPoint where, Qt::KeyboardModifiers keys = {})
    {
        Shown shown;
        // Must be queued before the click, which blocks once the preview is open. The lambda
        // writes to the local `shown` by reference, so it also has to run before this method
        // returns.
        QTimer::singleShot(0, [&] {
            shown.visible = FPreview->Widget()->isVisible();
            shown.modal = QApplication::activeModalWidget() == FPreview->Widget();
            shown.caption = FPreview->Caption();
            shown.picture = FPreview->Image1->Picture().Size();
            if (!shown.visible)
                return;
            QTest::mouseDClick(FPreview->Image1->Widget(), Qt::LeftButton);
            shown.closedByDoubleClick = FPreview->Widget()->isHidden();
            // If the double-click did not close the preview, its modal loop would keep the test
            // blocked; closing it here lets the test go on and report the failure.
            if (!shown.closedByDoubleClick)
                FPreview->Close();
        });
        QTest::mouseDClick(View()->viewport(), Qt::LeftButton, keys, where);
        QCoreApplication::processEvents(); // the note is taken here when nothing opened
        return shown;
    }
    Shown PreviewRow(int row)
    {
        // The preview follows the selection, not the click position, so rows selected earlier have
        // to be dropped first.
        FMain->ListView1->ClearSelection();
        FMain->ListView1->SetSelected(row, true);
        return DoubleClickList(RowCentre(row));
    }
};

TEST_F(PreviewTest, OpensEachKindOfListedFileModallyUnderItsFullPath)
{
    const struct {
        const char* name;
        Bytes bytes;
    } files[] = {
        {"photo.jpg", converter::test::JpegFixture(64, 48)},
        {"PHOTO 2 é.JPEG", converter::test::JpegFixture(30, 90)},
        {"scan.Tga", converter::test::TgaFixture(Grey(50, 20))},
        {"drawing.png", converter::test::PngFixture(Grey(16, 32))},
    };
    for (const auto& file : files)
        AddImage(file.name, file.bytes);
    // In the order of `files`. The sizes all differ, so a picture left over from the previous row
    // would fail the comparison.
    const QSize sizes[] = {{64, 48}, {30, 90}, {50, 20}, {16, 32}};
    for (int row = 0; row < 4; ++row) {
        const Shown shown = PreviewRow(row);
        EXPECT_TRUE(shown.visible) << files[row].name;
        EXPECT_TRUE(shown.modal) << files[row].name;
        EXPECT_EQ(shown.caption, QString::fromUtf8((Folder() + files[row].name).c_str()));
        EXPECT_EQ(shown.picture, sizes[row]) << files[row].name;
        EXPECT_TRUE(shown.closedByDoubleClick) << files[row].name;
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(FPreview->Image1->Picture().Size(), sizes[3]) << "the picture stays loaded after closing";
}

TEST_F(PreviewTest, ShowsAPhotoUprightByItsOrientation)
{
    // With orientation 6 the stored 40 by 20 picture is shown as 20 by 40, its sides swapped.
    AddImage("turned.jpg", converter::test::JpegFixture(40, 20, 6));
    EXPECT_EQ(PreviewRow(0).picture, QSize(20, 40));
}

TEST_F(PreviewTest, ShowsTheSelectedRowNearestTheTopWhereverTheClickFalls)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        AddImage(name, converter::test::JpegFixture(8, 8));
    FMain->ListView1->SetSelected(1, true);
    FMain->ListView1->SetSelected(2, true);
    // Ctrl keeps rows 1 and 2 selected, where a plain click on row 3 would replace the selection.
    // Row 1 is the topmost of them, hence b.jpg.
    const Shown shown = DoubleClickList(RowCentre(3), Qt::ControlModifier);
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.caption, QString::fromStdString(Folder() + "b.jpg"));
}

TEST_F(PreviewTest, OpensNothingWithoutASelectionOrWithoutRows)
{
    const QPoint belowTheRows(10, View()->viewport()->height() - 5);
    EXPECT_FALSE(DoubleClickList(belowTheRows).visible) << "empty list";
    AddImage("a.jpg", converter::test::JpegFixture(8, 8));
    EXPECT_FALSE(DoubleClickList(belowTheRows).visible) << "rows, none selected";
    // The caption is set by a successful preview, so this text shows that none has taken place.
    EXPECT_EQ(FPreview->Caption(), "Image : ");
    EXPECT_TRUE(boxes.boxes.empty());
}

// Each file that cannot be shown gives the error box naming it, and the
// picture of the last preview stays.
TEST_F(PreviewTest, AFileThatCannotBeOpenedGivesTheErrorBoxAndNoPreview)
{
    // A successful preview first, so that the loop below has a known caption and a 12 by 34
    // picture to find unchanged.
    AddImage("good.jpg", converter::test::JpegFixture(12, 34));
    ASSERT_TRUE(PreviewRow(0).visible);

    // Half of the bytes keeps a valid JPEG start but cuts the file off before its end.
    Bytes damaged = converter::test::JpegFixture(64, 64);
    damaged.resize(damaged.size() / 2);
    AddImage("damaged.jpg", damaged);
    AddImage("text.jpg", Bytes{'h', 'e', 'l', 'l', 'o'});
    // A well-formed PNG, refused under a .tga name although the same format opens as drawing.png.
    AddImage("png-inside.tga", converter::test::PngFixture(Grey(4, 4)));
    AddRow("deleted.jpg");
    // A pipe without a writer would block an ordinary open for reading, so this row also shows
    // that the preview does not hang on one.
    ASSERT_EQ(mkfifo((Folder() + "pipe.jpg").c_str(), 0644), 0);
    AddRow("pipe.jpg");
    ASSERT_EQ(mkdir((Folder() + "folder.jpg").c_str(), 0755), 0);
    AddRow("folder.jpg");
    // Reading this device never reaches an end, so a loader that reads until end of file would not
    // return.
    temp.link("device.jpg", "/dev/zero");
    AddRow("device.jpg");

    // Starts at 1 because row 0 is good.jpg.
    for (int row = 1; row < FMain->ListView1->Count(); ++row) {
        const std::string path = Folder() + FMain->ListView1->Row(row).SubItem;
        // Emptied for each row, so that the count of one below belongs to this file alone.
        boxes.boxes.clear();
        const Shown shown = PreviewRow(row);
        EXPECT_FALSE(shown.visible) << path;
        ASSERT_EQ(boxes.boxes.size(), 1u) << path;
        EXPECT_EQ(boxes.boxes[0].icon, tk::TMsgIcon::Error);
        EXPECT_EQ(boxes.boxes[0].title, "Erreur");
        EXPECT_TRUE(boxes.boxes[0].text.startsWith("Impossible d'ouvrir l'image « " + QString::fromStdString(path)))
            << boxes.boxes[0].text.toStdString();
        EXPECT_EQ(FPreview->Caption(), QString::fromStdString(Folder() + "good.jpg"));
        EXPECT_EQ(FPreview->Image1->Picture().Size(), QSize(12, 34));
    }
    EXPECT_TRUE(FMain->Widget()->isVisible());
}

} // namespace
