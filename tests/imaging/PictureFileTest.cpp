/*
 * Checks which picture format a file name stands for, and how encoded bytes become an upright
 * picture. The inputs are gradients encoded in memory, passed to DecodeUprightPicture with a
 * format and a box to cover; an empty box leaves the picture at full size. The result carries two
 * sizes that the tests keep apart: size is that of the whole upright picture, while image may hold
 * fewer pixels.
 */
#include "imaging/PictureFile.h"

#include <gtest/gtest.h>

#include "CodecTestSupport.h"
#include "imaging/JpegEncoder.h"
#include "imaging/PngEncoder.h"

namespace imaging {
namespace {

// Orientation 0 stands for a file without Exif, which differs from one tagged 1. The check is an
// EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
std::vector<std::uint8_t> Jpeg(int width, int height, int orientation)
{
    Metadata metadata;
    if (orientation != 0)
        metadata.exif = test::ExifWithOrientation(orientation, false);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(EncodeJpeg(test::Gradient(width, height, 3), 90, metadata, bytes));
    return bytes;
}

TEST(PictureFile, FormatFollowsTheExtensionInAnyLetterCase)
{
    // Only the end of the last path component counts, so a .jpg folder or a .jpg before .bak gives
    // no format. A bare ".jpg" does count, although std::filesystem would see a name without an
    // extension there.
    const std::pair<const char*, std::optional<PictureFormat>> cases[] = {
        {"/photos/a.jpg", PictureFormat::Jpeg}, {"/photos/B.JPEG", PictureFormat::Jpeg},
        {"c.JpG", PictureFormat::Jpeg},         {"/x/d.Png", PictureFormat::Png},
        {"/x/e.TGA", PictureFormat::Tga},       {"/x/f.bmp", std::nullopt},
        {"/x/no-extension", std::nullopt},      {"/x/old.jpg/inside", std::nullopt},
        {"/x/photo.jpg.bak", std::nullopt},     {"/x/.jpg", PictureFormat::Jpeg},
    };
    for (const auto& [name, format] : cases)
        EXPECT_EQ(PictureFormatOfName(name), format) << name;
}

TEST(PictureFile, TurnsAnOrientedPhotoUpright)
{
    UprightPicture picture;
    ASSERT_TRUE(DecodeUprightPicture(Jpeg(40, 20, 6), PictureFormat::Jpeg, {}, picture));
    EXPECT_EQ(picture.size, (Size{20, 40}));
    EXPECT_EQ(picture.image.width, 20);
    EXPECT_EQ(picture.image.height, 40);
}

// A large photo is decoded small enough to be quick, yet still covers the
// box, and keeps its full size for the layout.
TEST(PictureFile, ShrinksALargePhotoOnLoadButCoversTheBox)
{
    for (const int orientation : {1, 8}) {
        UprightPicture picture;
        ASSERT_TRUE(DecodeUprightPicture(Jpeg(2400, 1600, orientation), PictureFormat::Jpeg, {640, 480}, picture));
        // Tag 8 is a quarter turn, so the sides swap, and the box has to be met by the upright
        // picture: roughly 640 x 427 for tag 1, but 320 x 480 for tag 8.
        const bool turned = orientation == 8;
        EXPECT_EQ(picture.size, turned ? (Size{1600, 2400}) : (Size{2400, 1600}));
        const Size covered = FitWithin(picture.size.width, picture.size.height, 640, 480);
        EXPECT_LT(picture.image.width, picture.size.width) << orientation;
        EXPECT_GE(picture.image.width, covered.width) << orientation;
        EXPECT_GE(picture.image.height, covered.height) << orientation;
    }
}

// A PNG cannot shrink while decoding; it is brought down to the box after.
TEST(PictureFile, ReducesALargePngToTheBoxButKeepsItsSize)
{
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(EncodePng(test::Gradient(1200, 800, 3), PngOptions{}, Metadata{}, png));
    UprightPicture picture;
    ASSERT_TRUE(DecodeUprightPicture(png, PictureFormat::Png, {300, 300}, picture));
    EXPECT_EQ(picture.size, (Size{1200, 800}));
    // 1200 x 800 fits a 300 x 300 box at a quarter of its size, hence 300 x 200.
    EXPECT_EQ(picture.image.width, 300);
    EXPECT_EQ(picture.image.height, 200);
    ASSERT_TRUE(DecodeUprightPicture(png, PictureFormat::Png, {700, 700}, picture));
    EXPECT_EQ(picture.image.width, 1200) << "less than twice the box: kept whole";
}

TEST(PictureFile, TheNameDecidesTheDecoderNotTheContent)
{
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(EncodePng(test::Gradient(8, 8, 3), PngOptions{}, Metadata{}, png));
    UprightPicture picture;
    EXPECT_TRUE(DecodeUprightPicture(png, PictureFormat::Png, {}, picture));
    // The picture still holds the 8 x 8 result of the call before, so the width of 0 below shows
    // that a failed decode clears its output.
    EXPECT_FALSE(DecodeUprightPicture(png, PictureFormat::Jpeg, {}, picture));
    EXPECT_EQ(picture.image.width, 0) << "nothing half-decoded is handed back";
    EXPECT_FALSE(DecodeUprightPicture(Jpeg(8, 8, 0), PictureFormat::Tga, {}, picture));
}

} // namespace
} // namespace imaging
