/*
 * Checks that DecodeImage chooses a decoder from the bytes alone, with no file name or type passed
 * in. The JPEG and PNG inputs come from the project's own encoders and the TGA is written out by
 * hand, so no fixture files are needed. Unknown content must give one fixed message, and a
 * requested scale takes effect for JPEG but leaves PNG at full size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "imaging/ImageReader.h"
#include "imaging/JpegEncoder.h"
#include "imaging/PngEncoder.h"

namespace imaging {
namespace {

std::vector<std::uint8_t> JpegOf(const Image& image)
{
    std::vector<std::uint8_t> file;
    EXPECT_TRUE(EncodeJpeg(image, 85, {}, file));
    return file;
}

std::vector<std::uint8_t> PngOf(const Image& image)
{
    std::vector<std::uint8_t> file;
    EXPECT_TRUE(EncodePng(image, {}, {}, file));
    return file;
}

// An uncompressed true-colour TGA of 2 x 1 pixels (blue, red), bottom-up.
std::vector<std::uint8_t> SmallTga()
{
    // Byte 2 is the image type, bytes 12 to 15 hold width and height as little-endian 16-bit
    // numbers, and 24 is the bits per pixel.
    return {0,   0, 2, 0, 0, 0,  0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0, // header
            255, 0, 0, 0, 0, 255};                                    // BGR samples
}

TEST(ImageReader, PicksTheDecoderFromTheContent)
{
    Image photo = test::Gradient(40, 30, 3);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        int width, height;
    } cases[] = {{"JPEG", JpegOf(photo), 40, 30}, {"PNG", PngOf(photo), 40, 30}, {"TGA", SmallTga(), 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded decoded;
        Status status = DecodeImage(c.file, {}, decoded);
        ASSERT_TRUE(status) << status.message();
        EXPECT_EQ(decoded.image.width, c.width);
        EXPECT_EQ(decoded.image.height, c.height);
        EXPECT_EQ(decoded.image.channels, 3);
    }
}

TEST(ImageReader, RefusesWhatItDoesNotKnow)
{
    std::string text = "just some text, certainly not a picture";
    // The GIF entry starts with a genuine signature, so a real format is refused here just like
    // text or no bytes.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    } cases[] = {{"empty", {}},
                 {"text", std::vector<std::uint8_t>(text.begin(), text.end())},
                 {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded decoded;
        Status status = DecodeImage(c.file, {}, decoded);
        EXPECT_FALSE(status);
        EXPECT_EQ(status.message(), "unknown image format");
    }
}

TEST(ImageReader, ShrinksOnLoadOnlyWhereTheDecoderCan)
{
    Image photo = test::Gradient(800, 600, 3);
    Decoded jpeg, png;
    // The scale counts eighths: 800 / 8 by 600 / 8.
    ASSERT_TRUE(DecodeImage(JpegOf(photo), {1}, jpeg));
    EXPECT_EQ(jpeg.image.width, 100); // 1/8
    EXPECT_EQ(jpeg.image.height, 75);
    ASSERT_TRUE(DecodeImage(PngOf(photo), {1}, png));
    EXPECT_EQ(png.image.width, 800);
    EXPECT_EQ(png.image.height, 600);
}

} // namespace
} // namespace imaging
