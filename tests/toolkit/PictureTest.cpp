/*
 * Checks where a picture lands inside an area, first as plain arithmetic and then in a live image
 * control. The table pins FittedPlacement to exact rectangles, and the stretching test then uses
 * that function as its yardstick for PictureRect. The last test grabs the painted widget to
 * confirm that the pixels agree with the reported rectangle.
 */
#include <QTest>

#include <gtest/gtest.h>

#include "PlainForm.h"
#include "toolkit/Application.h"
#include "toolkit/Image.h"
#include "toolkit/PicturePlacement.h"

namespace {

struct PlacementCase {
    const char* name;
    QSize picture;
    QSize client;
    // An empty initialiser here is a null rectangle, expected when the picture or the area has no
    // size.
    QRect drawn;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class FittedPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(FittedPlacementTest, ScalesTruncatesAndCentres)
{
    EXPECT_EQ(tk::FittedPlacement(GetParam().picture, GetParam().client), GetParam().drawn);
}

// The smaller of the two ratios sets the scale, and fractions are dropped. TallPhoto scales by
// 353/2000, so its width of 176.5 becomes 176 and its left edge (395 - 176) / 2 becomes 109.
// OnePixelLine shrinks to a height of 0 but still keeps a position.
INSTANTIATE_TEST_SUITE_P(Cases, FittedPlacementTest,
                         testing::Values(PlacementCase{"TallPhoto", {1000, 2000}, {395, 353}, {109, 0, 176, 353}},
                                         PlacementCase{"SmallWideEnlarged", {100, 50}, {395, 353}, {0, 78, 395, 197}},
                                         PlacementCase{"Square", {300, 300}, {395, 353}, {21, 0, 353, 353}},
                                         PlacementCase{"WideInNarrowArea", {400, 300}, {100, 353}, {0, 139, 100, 75}},
                                         PlacementCase{"TallInFlatArea", {300, 400}, {395, 100}, {160, 0, 75, 100}},
                                         PlacementCase{"SquareInFlatArea", {50, 50}, {395, 100}, {147, 0, 100, 100}},
                                         PlacementCase{"OnePixelLine", {4000, 1}, {395, 353}, {0, 176, 395, 0}},
                                         PlacementCase{"NoPicture", {0, 0}, {395, 353}, {}},
                                         PlacementCase{"NoRoom", {100, 50}, {0, 0}, {}}),
                         [](const testing::TestParamInfo<PlacementCase>& info) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits or underscores.
                             return std::string(info.param.name);
                         });

class ImageControlTest : public testing::Test {
protected:
    // Members are initialised in declaration order, so the application must stay ahead of the
    // form, and the form ahead of the image.
    tk::TApplication application;
    PlainForm* form = new PlainForm(&application);
    tk::TImage* image = new tk::TImage(form, form, "Image1");
    // QImage leaves these pixels uninitialised; the tests that use this picture compare geometry
    // only.
    tk::TPicture picture{QImage(1000, 2000, QImage::Format_RGB888)};
};

TEST_F(ImageControlTest, AStretchedPictureIsPlacedAnewAtEverySize)
{
    image->SetAlign(tk::TAlign::Client);
    image->SetStretch(true);
    image->SetPicture(picture);
    form->SetClientSize(395, 353);
    form->Show();
    // QTRY_COMPARE would report a time-out to QTest, not to this test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->Widget()->size() == form->ClientWidget()->size(); }, 5000));
    EXPECT_EQ(image->PictureRect(), tk::FittedPlacement(picture.Size(), image->Widget()->size()));

    // This resizes the Qt widget directly, so 900 is in real pixels and can be waited for exactly.
    form->Widget()->resize(900, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->Widget()->width() == 900; }, 5000));
    EXPECT_EQ(image->PictureRect(), tk::FittedPlacement(picture.Size(), image->Widget()->size()));
    EXPECT_EQ(image->PictureRect().left(), (900 - image->PictureRect().width()) / 2) << "centred again";
}

TEST_F(ImageControlTest, AnUnstretchedPictureKeepsItsSizeCentredOrAtTheCorner)
{
    image->SetBounds(0, 0, 1200, 2400);
    image->SetPicture(picture);
    // The area is read back from the widget, not assumed to equal the bounds requested. For 1200
    // by 2400 the centred corner would be (100, 200).
    const QSize area = image->Widget()->size();
    EXPECT_EQ(image->PictureRect(), QRect(QPoint(0, 0), picture.Size()));
    image->SetCenter(true);
    EXPECT_EQ(image->PictureRect().size(), picture.Size());
    EXPECT_EQ(image->PictureRect().topLeft(), QPoint((area.width() - 1000) / 2, (area.height() - 2000) / 2));
}

TEST_F(ImageControlTest, PaintsThePictureWhereItIsPlaced)
{
    // In a 100 by 100 area this picture scales by 2.5 to 100 by 50, leaving 25 rows free above it,
    // where the last check samples.
    QImage red(40, 20, QImage::Format_RGB888);
    red.fill(Qt::red);
    image->SetBounds(0, 0, 100, 100);
    image->SetStretch(true);
    image->SetPicture(tk::TPicture(red));
    const QImage shot = image->Widget()->grab().toImage();
    const QRect drawn = image->PictureRect();
    EXPECT_EQ(QColor(shot.pixel(drawn.center())), QColor(Qt::red));
    EXPECT_NE(QColor(shot.pixel(drawn.center().x(), drawn.top() - 2)), QColor(Qt::red)) << "nothing above it";
}

} // namespace
