// The thumbnail view on a real X server (run under xvfb-run): a thumbnail
// added and refreshed during a build, with no message let in, is on the
// screen at once.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "PlainForm.h"
#include "imaging/JpegEncoder.h"
#include "imaging/TestPictures.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"
#include "toolkit/Application.h"
#include "toolkit/ThumbView.h"

namespace {

TEST(ThumbViewOnADisplay, RefreshPutsANewThumbnailOnTheScreenBeforeReturning)
{
    testing_support::TempFolder dir;
    std::vector<std::uint8_t> red;
    ASSERT_TRUE(imaging::EncodeJpeg(imaging::test::Filled(80, 60, {230, 0, 0}), 95, {}, red));
    testing_support::WriteText(dir / "red.jpg", std::string(red.begin(), red.end()));

    tk::TApplication application;
    auto* form = new PlainForm(&application);
    tk::TThumbView view(form, form, "JvThumbView1");
    view.SetAlign(tk::TAlign::Client);
    form->SetClientSize(300, 200);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()->windowHandle()));

    // As a build does between two conversions: no message is processed.
    view.AddFile(dir / "red.jpg");
    view.Refresh();
    const QRect cell = view.CellRect(0);
    const QPoint centre =
        view.Viewport()->mapTo(form->Widget()->window(), QPoint(cell.center().x(), cell.bottom() - 30));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(form->Widget()->window()->winId()).toImage();
    const QColor seen = screen.pixelColor(centre * screen.devicePixelRatio());
    EXPECT_GT(seen.red(), 180) << seen.name().toStdString();
    EXPECT_LT(seen.green(), 60) << seen.name().toStdString();
}

} // namespace
