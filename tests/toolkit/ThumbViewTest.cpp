/*
 * Checks a view of picture thumbnails, from the arithmetic of its grid to what it paints. The grid
 * tests need no widget; the rest share a fixture that builds a form with a view on it and a
 * temporary folder for the files. A typical test writes files, adds them to the view, then clicks,
 * presses keys or grabs the viewport as an image, and reads the state back. Cell rectangles are in
 * viewport coordinates and move with scrolling, so they are asked for anew at each click. Mouse
 * events go to the viewport, keys to the view's widget.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include "PlainForm.h"
#include "converter/Fixtures.h"
#include "imaging/JpegEncoder.h"
#include "imaging/TestPictures.h"
#include "support/TempFolder.h"
#include "toolkit/Application.h"
#include "toolkit/ThumbGrid.h"
#include "toolkit/ThumbView.h"

namespace {

using converter::test::JpegFixture;
using converter::test::WriteBytes;
using tk::ThumbGrid;

// ---- Where the cells go ----------------------------------------------------

struct ColumnsCase {
    int viewWidth;
    int columns;
};

void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.viewWidth << " pixels wide"; }

class ThumbGridColumns : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(ThumbGridColumns, AsManyCellsAsTheWidthHoldsAndAtLeastOne)
{
    EXPECT_EQ(ThumbGrid::Columns(GetParam().viewWidth), GetParam().columns);
}

// A column takes 104 pixels, 4 of gap and 100 of cell, and no gap is needed after the last: 207
// holds one, 208 = 2 * 104 holds two, and 430 holds four with 14 to spare.
INSTANTIATE_TEST_SUITE_P(Widths, ThumbGridColumns,
                         ::testing::Values(ColumnsCase{0, 1}, ColumnsCase{60, 1}, ColumnsCase{207, 1},
                                           ColumnsCase{208, 2}, ColumnsCase{430, 4}, ColumnsCase{520, 5}),
                         [](const auto& info) { return "width" + std::to_string(info.param.viewWidth); });

TEST(ThumbGrid, CellsFillARowLeftToRightThenGoDownWithAGapBeforeEach)
{
    const int columns = 3;
    EXPECT_EQ(ThumbGrid::Cell(0, columns), QRect(4, 4, 100, 100));
    EXPECT_EQ(ThumbGrid::Cell(1, columns), QRect(108, 4, 100, 100));
    EXPECT_EQ(ThumbGrid::Cell(2, columns), QRect(212, 4, 100, 100));
    EXPECT_EQ(ThumbGrid::Cell(3, columns), QRect(4, 108, 100, 100));
    // Index 7 in three columns is row 2, column 1: left 4 + 1 * 104 = 108, top 4 + 2 * 104 = 212.
    EXPECT_EQ(ThumbGrid::Cell(7, columns), QRect(108, 212, 100, 100));
    EXPECT_EQ(ThumbGrid::ContentHeight(0, columns), 0);
    EXPECT_EQ(ThumbGrid::ContentHeight(7, columns), 3 * 104 + 4);
}

TEST(ThumbGrid, OnlyAPointInsideACellHitsIt)
{
    EXPECT_EQ(ThumbGrid::IndexAt({4, 4}, 5, 2), 0);
    EXPECT_EQ(ThumbGrid::IndexAt({207, 207}, 5, 2), 3);
    EXPECT_EQ(ThumbGrid::IndexAt({2, 50}, 5, 2), -1);    // the gap before the first column
    EXPECT_EQ(ThumbGrid::IndexAt({50, 105}, 5, 2), -1);  // the gap between two rows
    EXPECT_EQ(ThumbGrid::IndexAt({250, 50}, 5, 2), -1);  // right of the last column
    EXPECT_EQ(ThumbGrid::IndexAt({150, 250}, 5, 2), -1); // where a sixth cell would be
}

// ---- The view --------------------------------------------------------------

struct ThumbViewTest : ::testing::Test {
    tk::TApplication application;
    PlainForm* form = nullptr;
    tk::TThumbView* view = nullptr;
    testing_support::TempFolder dir;

    void SetUp() override
    {
        application.CreateForm(form);
        view = new tk::TThumbView(form, form, "Thumbs");
        form->Show();
    }

    // The view's outer size for a given room inside it (frame and scroll bar
    // depend on the style).
    void SizeViewport(int width, int height)
    {
        QWidget* area = view->Widget();
        const QSize room = view->Viewport()->size();
        // What the frame and any scroll bar take is the outer size less the room now inside;
        // adding that to the wanted size gives the outer size to set. Pending events are run next,
        // so that the layout is done before a cell is asked for.
        area->resize(area->width() - room.width() + width, area->height() - room.height() + height);
        QCoreApplication::processEvents();
    }

    std::string Jpeg(const std::string& name, int width = 64, int height = 48)
    {
        const std::string path = dir / name;
        WriteBytes(path, JpegFixture(width, height));
        return path;
    }
    void AddJpegs(int count)
    {
        for (int i = 0; i < count; ++i)
            view->AddFile(Jpeg("p" + std::to_string(i) + ".jpg"));
        view->Refresh();
    }
    void Press(Qt::Key key) { QTest::keyClick(view->Widget(), key); }
    bool InSight(int index) const { return view->Viewport()->rect().contains(view->CellRect(index)); }
};

// At 430 pixels four columns fit, so cell 3 ends the first row at 4 + 3 * 104 = 316 and cell 4
// starts the second. At 60 there is one column, and cells keep their 100 pixels though the
// viewport is narrower.
TEST_F(ThumbViewTest, CellsFollowTheViewportWidthAndResizeLaysThemOutAgain)
{
    AddJpegs(6);
    SizeViewport(430, 400);
    EXPECT_EQ(view->CellRect(0), QRect(4, 4, 100, 100));
    EXPECT_EQ(view->CellRect(3), QRect(316, 4, 100, 100));
    EXPECT_EQ(view->CellRect(4), QRect(4, 108, 100, 100));

    SizeViewport(60, 300);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(view->CellRect(i), QRect(4, 4 + 104 * i, 100, 100)) << i;
}

TEST_F(ThumbViewTest, ThumbnailsKeepTheOrderOfAddingAndClearEmptiesTheView)
{
    for (const char* name : {"zebra.jpg", "alpha.jpg", "mid.jpg"})
        view->AddFile(Jpeg(name));
    ASSERT_EQ(view->Count(), 3);
    EXPECT_EQ(view->Title(0), "zebra.jpg");
    EXPECT_EQ(view->Title(1), "alpha.jpg");
    EXPECT_EQ(view->Path(2), dir / "mid.jpg");
    // A selection is made first, so that the -1 after Clear shows it was dropped.
    QTest::mouseClick(view->Viewport(), Qt::LeftButton, {}, view->CellRect(1).center());
    view->Clear();
    EXPECT_EQ(view->Count(), 0);
    EXPECT_EQ(view->Selected(), -1);
}

TEST_F(ThumbViewTest, APictureIsKeptInMemoryOnceLoaded)
{
    const std::string path = Jpeg("kept.jpg");
    view->AddFile(path);
    ::unlink(path.c_str());
    // The file is already gone here, so the picture must have been read by AddFile; reading it
    // only on Refresh would find nothing.
    view->Refresh();
    EXPECT_FALSE(view->Picture(0).isNull());
    EXPECT_EQ(view->Title(0), "kept.jpg");
}

TEST_F(ThumbViewTest, AClickSelectsTheCellUnderItWithoutScrolling)
{
    SizeViewport(220, 150);
    AddJpegs(9);
    view->Widget()->setFocus();
    Press(Qt::Key_End);
    // Serves as a measure of the scroll position. Two rows of 104 don't fit in 150 pixels, so cell
    // 7, a row above, isn't wholly in view, and a click that brought it in would move cell 8.
    const QRect last = view->CellRect(8);
    QTest::mouseClick(view->Viewport(), Qt::LeftButton, {}, view->CellRect(7).center());
    EXPECT_EQ(view->Selected(), 7);
    EXPECT_EQ(view->CellRect(8), last);
    // A click in a gap leaves the selection as it was.
    QTest::mouseClick(view->Viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(view->Selected(), 7);
}

struct KeyCase {
    const char* name;
    int from; // -1: nothing selected
    Qt::Key key;
    int to;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// The base fixture is already a Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ThumbViewKeys : public ThumbViewTest, public ::testing::WithParamInterface<KeyCase> {};

// Ten thumbnails in rows of four: 0 1 2 3 / 4 5 6 7 / 8 9.
TEST_P(ThumbViewKeys, MovesStayInsideTheSequence)
{
    SizeViewport(430, 400);
    AddJpegs(10);
    if (GetParam().from >= 0) {
        QTest::mouseClick(view->Viewport(), Qt::LeftButton, {}, view->CellRect(GetParam().from).center());
        ASSERT_EQ(view->Selected(), GetParam().from);
    }
    Press(GetParam().key);
    EXPECT_EQ(view->Selected(), GetParam().to);
}

// Up and Down move by one row of four or not at all: 5 goes to 9, but 7 would go to 11, past the
// last index 9, and stays. Left and Right move by one across row ends, 3 to 4 and back.
INSTANTIATE_TEST_SUITE_P(
    Ends, ThumbViewKeys,
    ::testing::Values(KeyCase{"HomeFromTheMiddle", 6, Qt::Key_Home, 0}, KeyCase{"EndFromTheStart", 0, Qt::Key_End, 9},
                      KeyCase{"LeftAtTheFirst", 0, Qt::Key_Left, 0}, KeyCase{"RightAtTheLast", 9, Qt::Key_Right, 9},
                      KeyCase{"RightWrapsToTheNextRow", 3, Qt::Key_Right, 4},
                      KeyCase{"LeftWrapsToThePreviousRow", 4, Qt::Key_Left, 3},
                      KeyCase{"UpInTheFirstRow", 2, Qt::Key_Up, 2}, KeyCase{"DownOneRow", 5, Qt::Key_Down, 9},
                      KeyCase{"DownPastTheShortLastRow", 7, Qt::Key_Down, 7}, KeyCase{"UpOneRow", 9, Qt::Key_Up, 5},
                      KeyCase{"RightWithNothingSelected", -1, Qt::Key_Right, 0},
                      KeyCase{"EndWithNothingSelected", -1, Qt::Key_End, 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThumbViewTest, KeysOnAnEmptyViewSelectNothing)
{
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_Right, Qt::Key_Down})
        Press(key);
    EXPECT_EQ(view->Selected(), -1);
}

TEST_F(ThumbViewTest, TheKeyboardKeepsTheSelectionInSight)
{
    SizeViewport(220, 150);
    AddJpegs(20);
    Press(Qt::Key_End);
    EXPECT_TRUE(InSight(19));
    EXPECT_FALSE(InSight(0));
    Press(Qt::Key_Up);
    Press(Qt::Key_Up);
    EXPECT_EQ(view->Selected(), 15);
    EXPECT_TRUE(InSight(15));
    Press(Qt::Key_Home);
    EXPECT_TRUE(InSight(0));
    // InSight would accept a top of 0 too; 4 shows the view went right back to the start, gap
    // included.
    EXPECT_EQ(view->CellRect(0).top(), 4);
}

// The selected title strip takes the highlight colour, the others the face
// colour; the picture sits centred below the strip.
TEST_F(ThumbViewTest, PaintsTitleStripsAndCentredPictures)
{
    SizeViewport(430, 200);
    imaging::Image red = imaging::test::Filled(20, 10, {220, 20, 20});
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(imaging::EncodeJpeg(red, 95, {}, bytes));
    for (const char* name : {"a.jpg", "b.jpg"}) {
        WriteBytes(dir / name, bytes);
        view->AddFile(dir / name);
    }
    QTest::mouseClick(view->Viewport(), Qt::LeftButton, {}, view->CellRect(1).center());
    const QImage shot = view->Viewport()->grab().toImage();
    const QPalette& colours = view->Widget()->palette();
    EXPECT_EQ(shot.pixelColor(view->CellRect(1).topLeft() + QPoint(1, 1)), colours.color(QPalette::Highlight));
    EXPECT_EQ(shot.pixelColor(view->CellRect(0).topLeft() + QPoint(1, 1)), colours.color(QPalette::Button));

    const QRect cell = view->CellRect(0);
    // Mirrors the view's strip height, font height plus 4. With a 16-pixel font the strip ends at
    // 4 + 20 = 24, the cell's bottom is 103, as QRect counts its last pixel, and the centre lies
    // at y = 63.
    const int stripBottom = cell.top() + view->Widget()->fontMetrics().height() + 4;
    const QPoint roomCentre(cell.center().x(), (stripBottom + cell.bottom()) / 2);
    const QColor middle = shot.pixelColor(roomCentre);
    // JPEG coding shifts colours a little, so the red of 220, 20, 20 is checked by limits, not
    // exactly.
    EXPECT_GT(middle.red(), 180);
    EXPECT_LT(middle.green(), 70);
    // Left of a 20-pixel-wide picture centred in a 100-pixel cell: no picture.
    EXPECT_NE(shot.pixelColor(cell.left() + 30, roomCentre.y()), middle);
}

// Edges are inclusive, as QRect's bottom and right name the last pixel. The area must lie within
// the shot, since a point outside yields an invalid colour and would be counted.
int PixelsUnlike(const QImage& shot, QRect area, QColor background)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += shot.pixelColor(x, y) != background;
    return count;
}

// A cell without a picture is never blank: its title strip names the file,
// a sign and a short text fill the room below it, and its tool tip names the
// file and says why.
TEST_F(ThumbViewTest, ACellWithoutAPictureNamesItsFileAndSaysWhy)
{
    SizeViewport(430, 200);
    const std::string reason = "format d'image inconnu";
    view->AddFile(dir.file("empty.jpg"), QString::fromStdString(reason));
    view->AddFile(dir / "gone.jpg");
    view->Refresh();
    EXPECT_EQ(view->Title(0), "empty.jpg");
    EXPECT_EQ(view->Failure(0).toStdString(), reason);
    EXPECT_EQ(view->Title(1), "gone.jpg");
    EXPECT_EQ(view->Failure(1), "Le fichier n'est pas une image JPEG lisible.");

    const QImage shot = view->Viewport()->grab().toImage();
    const QPalette& colours = view->Widget()->palette();
    const QRect cell = view->CellRect(0);
    const int title = view->Widget()->fontMetrics().height() + 4;
    // Only the title rows stay in this area: with a 20-pixel strip the bottom moves up by 80. The
    // cell isn't selected, so the strip's ground is the button colour. Pixels are counted against
    // a low limit because the glyphs depend on the font.
    EXPECT_GT(PixelsUnlike(shot, cell.adjusted(0, 0, 0, title - cell.height()), colours.color(QPalette::Button)), 30);
    EXPECT_GT(PixelsUnlike(shot, cell.adjusted(0, title, 0, 0), colours.color(QPalette::Window)), 300);

    QHelpEvent help(QEvent::ToolTip, cell.center(), view->Viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(view->Viewport(), &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains("empty.jpg"));
    EXPECT_TRUE(QToolTip::text().contains("image inconnu"));
    // The tip belongs to the application, not the view, so it is closed before the fixture is torn
    // down.
    QToolTip::hideText();
}

// ---- Pictures from files ---------------------------------------------------

struct PictureCase {
    const char* name;
    // Writes the file and returns its path.
    std::function<std::string(const testing_support::TempFolder&)> make;
    QSize size; // empty: no picture
};

std::string Write(const testing_support::TempFolder& dir, const std::string& name, const converter::test::Bytes& b)
{
    WriteBytes(dir / name, b);
    return dir / name;
}

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class ThumbViewPictures : public ThumbViewTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(ThumbViewPictures, DecodesJpegWhateverTheNameAndKeepsOnlyACellSizedCopy)
{
    // The file is made here because the folder belongs to the fixture, while the table is built
    // before there is one.
    const std::string path = GetParam().make(dir);
    view->AddFile(path);
    ASSERT_EQ(view->Count(), 1);
    EXPECT_EQ(view->Path(0), path);
    // Decoding the expected name with Qt's own file name rule lets the byte 0xE9, which isn't
    // valid UTF-8 there, be tested too; the path above is compared as raw bytes.
    EXPECT_EQ(view->Title(0), QFile::decodeName(path.substr(path.rfind('/') + 1).c_str()));
    const QImage& picture = view->Picture(0);
    if (GetParam().size.isEmpty()) {
        EXPECT_TRUE(picture.isNull());
        EXPECT_EQ(view->Failure(0), "Le fichier n'est pas une image JPEG lisible.");
        return;
    }
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(view->Failure(0).isEmpty());
    EXPECT_EQ(picture.devicePixelRatio(), 1.0);
    // 3000 by 2000 scales to 96 by 64, keeping 3:2, while 40 by 30 fits and isn't enlarged.
    EXPECT_EQ(picture.size(), GetParam().size);
    EXPECT_LE(picture.width(), 96);
    EXPECT_LE(picture.height(), 100 - view->Widget()->fontMetrics().height() - 8);
    // 96 by 64 at 4 bytes a pixel is 24,576 bytes, within 40,960; the full 3000 by 2000 would be
    // 24 million.
    EXPECT_LE(picture.sizeInBytes(), 40 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ThumbViewPictures,
    ::testing::Values(
        PictureCase{"SmallJpegKeepsItsSize", [](auto& d) { return Write(d, "s.jpg", JpegFixture(40, 30)); }, {40, 30}},
        PictureCase{"LargeJpegIsReduced", [](auto& d) { return Write(d, "l.jpg", JpegFixture(3000, 2000)); }, {96, 64}},
        PictureCase{"JpegNamedTga", [](auto& d) { return Write(d, "photo.tga", JpegFixture(50, 20)); }, {50, 20}},
        PictureCase{"ExifTurnedUpright", [](auto& d) { return Write(d, "r.jpg", JpegFixture(40, 20, 6)); }, {20, 40}},
        PictureCase{"NameNotUtf8", [](auto& d) { return Write(d, "caf\xe9.jpg", JpegFixture(30, 30)); }, {30, 30}},
        PictureCase{"Missing", [](auto& d) { return d / "absent.jpg"; }, {}},
        PictureCase{
            "RealTga",
            [](auto& d) { return Write(d, "t.tga", converter::test::TgaFixture(imaging::test::Textured(8, 8))); },
            {}},
        PictureCase{"Truncated",
                    [](auto& d) {
                        auto bytes = JpegFixture(64, 64);
                        // Half the bytes keep the start of a JPEG but not its end, which must
                        // count as unreadable, not as half a picture.
                        bytes.resize(bytes.size() / 2);
                        return Write(d, "cut.jpg", bytes);
                    },
                    {}},
        PictureCase{"Empty", [](auto& d) { return d.file("empty.jpg"); }, {}},
        PictureCase{"Folder", [](auto& d) { return d.folder("dir.jpg"); }, {}},
        PictureCase{"Fifo",
                    [](auto& d) {
                        // Opening a pipe for reading blocks while nobody writes to it, so a view
                        // that did so would hang the test rather than fail it.
                        const std::string path = d / "pipe.jpg";
                        ::mkfifo(path.c_str(), 0644);
                        return path;
                    },
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
