// The main window's and the preview's size and place between starts, the
// controls that follow the main window's size, and the size the preview
// opens at.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "ProgramFixture.h"
#include "app/FenPreview.h"
#include "converter/Fixtures.h"
#include "support/TextFile.h"

namespace {

using testing_support::ReadText;
using testing_support::WriteText;

// Carries window geometry through a quit and a restart, and measures the windows and their
// controls before and after. A test sets a place, lets Quit go through the main window's own
// handler, then reads the settings file or calls Restart and compares. Expected places are offsets
// from the screen's available area, so they lie on whatever screen the tests run on.
class WindowPlaces : public ProgramFixture {
protected:
    void Quit() { FMain->Quitter1Click(FMain); }
    static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Opens the preview of a JPEG of that size; `whileShown` runs while it is up.
    QSize PreviewOf(QSize picture, const std::function<void()>& whileShown = {})
    {
        const std::string path = settingsFolder.path() + "/picture.jpg";
        converter::test::WriteBytes(path, converter::test::JpegFixture(picture.width(), picture.height()));
        QSize opened;
        // Queued before ShowImage, which has to keep handling events until the preview closes. The
        // lambda runs inside that call, so its references to the locals here are still good.
        QTimer::singleShot(0, [&] {
            // Read before whileShown runs, so the result is the opening size even when whileShown
            // resizes the window.
            opened = FPreview->WindowPlace().size();
            if (whileShown)
                whileShown();
            FPreview->Close();
        });
        FPreview->ShowImage(path);
        return opened;
    }
};

TEST_F(WindowPlaces, TheMainWindowsSizeAndPlaceAreKeptBetweenStarts)
{
    const QRect place(Available().left() + 30, Available().top() + 40, 700, 500);
    FMain->SetWindowPlace(place);
    Quit();
    // The key is expected right after its section heading, with CRLF line ends; an available area
    // starting at 0 gives FMain.Left=30.
    EXPECT_NE(ReadText(SettingsFile()).find("[Fenetres]\r\nFMain.Left=" + std::to_string(place.left())),
              std::string::npos)
        << ReadText(SettingsFile());
    Restart();
    EXPECT_EQ(FMain->WindowPlace(), place);
}

// Maximised, it starts maximised, and keeps the place it had before for
// when the user restores it.
TEST_F(WindowPlaces, AMaximisedWindowStartsMaximisedOverItsFormerPlace)
{
    const QRect place(Available().left() + 20, Available().top() + 30, 600, 400);
    FMain->SetWindowPlace(place);
    FMain->Widget()->showMaximized();
    // Lets the window system's state change arrive before Maximized is asked.
    QApplication::processEvents();
    ASSERT_TRUE(FMain->Maximized());
    // While maximised, WindowPlace gives the place to restore to, not the area now covered.
    EXPECT_EQ(FMain->WindowPlace(), place);
    Quit();
    Restart();
    EXPECT_TRUE(FMain->Maximized());
    FMain->Widget()->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(FMain->WindowPlace(), place);
}

// A place kept from a larger screen, or from one that is gone.
TEST_F(WindowPlaces, APlaceOffTheScreenIsBroughtBackOntoIt)
{
    WriteText(SettingsFile(),
              "[Fenetres]\r\nFMain.Left=5000\r\nFMain.Top=-300\r\nFMain.Width=4000\r\n"
              "FMain.Height=3000\r\nFPreview.Left=abc\r\n");
    Restart();
    EXPECT_TRUE(Available().contains(FMain->WindowPlace()))
        << FMain->WindowPlace().x() << "," << FMain->WindowPlace().y();
    // FPreview.Left is unreadable and FPreview.Top absent from the file, so neither moves the
    // preview.
    EXPECT_EQ(FPreview->WindowPlace().topLeft(), QPoint(383, 312)) << "a key that is no number is left out";
}

TEST_F(WindowPlaces, TheFolderFieldAndTheListGrowWithTheWindowAndTheButtonsKeepToTheRight)
{
    // Settles the first layout, so that the geometries measured next are final.
    QApplication::processEvents();
    const QRect field = FMain->JvDirectoryEdit1->Widget()->geometry();
    const QRect list = FMain->ListView1->Widget()->geometry();
    const QRect traiter = FMain->Button1->Widget()->geometry();
    const QRect view = FMain->RadioButton4->Widget()->geometry();
    const QRect before = FMain->WindowPlace();
    FMain->SetWindowPlace(QRect(before.topLeft(), before.size() + QSize(200, 100)));
    QApplication::processEvents();
    // Moves the right edge alone: the field gets 200 wider and keeps its height, while the list
    // below also takes the 100 of height.
    EXPECT_EQ(FMain->JvDirectoryEdit1->Widget()->geometry(), field.adjusted(0, 0, 200, 0));
    EXPECT_EQ(FMain->ListView1->Widget()->geometry(), list.adjusted(0, 0, 200, 100));
    EXPECT_EQ(FMain->Button1->Widget()->geometry(), traiter.translated(200, 0));
    EXPECT_EQ(FMain->RadioButton4->Widget()->geometry(), view.translated(200, 0));
}

TEST_F(WindowPlaces, ThePreviewOpensAtItsPicturesSizeWithinTheScreen)
{
    EXPECT_EQ(PreviewOf(QSize(300, 200)), QSize(300, 200));
    // As wide as the screen leaves beside the window's frame.
    const QSize large = PreviewOf(QSize(4000, 1000));
    EXPECT_LE(large.width(), Available().width());
    EXPECT_GE(large.width(), Available().width() - 20);
    // 4000 by 1000 is four to one, so a width of 1910 allows a height of 477 or 478.
    EXPECT_NEAR(large.height(), large.width() / 4, 1);
    EXPECT_EQ(PreviewOf(QSize(16, 16)), QSize(240, 180)) << "room for its title";
    Quit();
    // No size was chosen by the user in these three openings, so none is kept.
    EXPECT_EQ(ReadText(SettingsFile()).find("FPreview.Width"), std::string::npos);
}

TEST_F(WindowPlaces, APreviewTheUserResizedKeepsThatSizeBetweenStarts)
{
    PreviewOf(QSize(300, 200), [this] { FPreview->Widget()->resize(350, 250); });
    // Without the kept size, a picture this small would open at the 240 by 180 minimum.
    EXPECT_EQ(PreviewOf(QSize(64, 64)), QSize(350, 250));
    Quit();
    Restart();
    EXPECT_EQ(PreviewOf(QSize(500, 400)), QSize(350, 250));
}

} // namespace
