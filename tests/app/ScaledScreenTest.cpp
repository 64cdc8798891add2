// The thumbnail view on a screen scaled twice (QT_SCALE_FACTOR=2, set before
// Qt starts): the previews are made and drawn at the screen's own pixels,
// not made at 100 pixels and enlarged.
#include <cstdlib>

#include <QApplication>
#include <QImageReader>
#include <QTest>
#include <gtest/gtest.h>

#include "PlainForm.h"
#include "ProgramFixture.h"
#include "app/PreviewCache.h"
#include "converter/Fixtures.h"
#include "imaging/JpegEncoder.h"
#include "support/StandInScript.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"
#include "toolkit/ThumbView.h"

namespace {

using converter::test::JpegFixture;
using converter::test::WriteBytes;
using testing_support::TempFolder;

// One-pixel black and white columns: drawn pixel for pixel, every two
// neighbours across differ; enlarged, half of them or more are alike.
imaging::Image Stripes(int width, int height)
{
    imaging::Image image{width, height, 1, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(x % 2 ? 255 : 0);
    return image;
}

// The share of horizontal neighbours in `area` whose grey levels differ
// by more than half the range.
double SharpShare(const QImage& shot, QRect area)
{
    int sharp = 0;
    int pairs = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x < area.right(); ++x, ++pairs)
            sharp += std::abs(qGray(shot.pixel(x, y)) - qGray(shot.pixel(x + 1, y))) > 128;
    return pairs == 0 ? 0 : static_cast<double>(sharp) / pairs;
}

TEST(ThumbViewOnAScaledScreen, APictureIsKeptAndDrawnAtTheScreensPixels)
{
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    TempFolder dir;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(imaging::EncodeJpeg(Stripes(160, 120), 100, {}, bytes));
    WriteBytes(dir / "stripes.jpg", bytes);

    tk::TApplication application;
    PlainForm* form = nullptr;
    application.CreateForm(form);
    tk::TThumbView view(form, form, "Thumbs");
    view.SetAlign(tk::TAlign::Client);
    form->SetClientSize(300, 200);
    form->Show();
    EXPECT_EQ(view.PreviewPixels(), 200);
    view.AddFile(dir / "stripes.jpg");
    view.Refresh();

    // 160 x 120 fits the room below the title at twice its logical size.
    const QImage& picture = view.Picture(0);
    EXPECT_EQ(picture.devicePixelRatio(), 2.0);
    EXPECT_EQ(picture.size(), QSize(160, 120));

    const QImage shot = view.Viewport()->grab().toImage();
    ASSERT_EQ(shot.devicePixelRatio(), 2.0);
    const QRect cell = view.CellRect(0);
    // The middle of the picture, in the screen's pixels.
    const QRect middle(QPoint(cell.center().x() - 20, cell.bottom() - 40) * 2, QSize(80, 20));
    EXPECT_GT(SharpShare(shot, middle), 0.95);
}

class ThumbViewBuildOnAScaledScreen : public ProgramFixture {
protected:
    TempFolder temp;
};

TEST_F(ThumbViewBuildOnAScaledScreen, AsksTheConverterForTwiceTheCellAndKeepsWhatItMade)
{
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    const std::string images = temp.folder("images");
    WriteBytes(images + "/wide.jpg", JpegFixture(800, 600));
    const std::string calls = temp / "calls";
    Restart({.converter = testing_support::WriteStandInScript(
                 temp, "nconvert", "echo \"$*\" >> '" + calls + "'\nexec '" TAVELUNE_BIN_DIR "/nconvert' \"$@\"")});
    PasteFolder(images);
    FMain->RadioButton3->SetChecked(true);
    FMain->RadioButton4->SetChecked(true);

    EXPECT_NE(testing_support::ReadText(calls).find(" -resize 200 200 "), std::string::npos)
        << testing_support::ReadText(calls);
    const std::string preview = PreviewFileIn(CacheFolder(), FMain->ListView1->Row(0));
    EXPECT_EQ(QImageReader(QString::fromStdString(preview)).size(), QSize(200, 150));
    const tk::TThumbView& view = *FMain->JvThumbView1;
    ASSERT_EQ(view.Count(), 1);
    EXPECT_EQ(view.Picture(0).devicePixelRatio(), 2.0);
    EXPECT_EQ(view.Picture(0).width(), 192); // the 96 logical pixels beside the cell's insets
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_SCALE_FACTOR", "2", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
