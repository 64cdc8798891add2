#include "imaging/Resize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>

#include "CodecTestSupport.h"
#include "ResizeReference.h"
#include "TestPictures.h"
#include "imaging/Limits.h"

namespace imaging {
namespace {

using test::Filled;
using test::Textured;

constexpr Filter kFilters[] = {Filter::Linear, Filter::Cubic, Filter::Lanczos, Filter::Box, Filter::Nearest};

std::string NameOf(Filter filter)
{
    switch (filter) {
    case Filter::Linear:
        return "linear";
    case Filter::Cubic:
        return "cubic";
    case Filter::Lanczos:
        return "lanczos";
    case Filter::Box:
        return "box";
    case Filter::Nearest:
        return "nearest";
    }
    return "?";
}

} // namespace

// Tests show a filter by its name (found by argument-dependent lookup, so it
// lives beside Filter itself).
static void PrintTo(Filter filter, std::ostream* os) { *os << NameOf(filter); }

namespace {

Image MirroredLeftRight(const Image& image)
{
    Image out = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < image.channels; ++c)
                out.row(y)[x * image.channels + c] = image.row(y)[(image.width - 1 - x) * image.channels + c];
    return out;
}

Image Resized(const Image& src, int width, int height, Filter filter)
{
    Image out;
    const Status status = Resize(src, width, height, filter, out);
    EXPECT_TRUE(status.ok()) << status.message();
    return out;
}

// Every filter, reducing and enlarging by awkward factors, on every channel layout.
using FlatCase = std::tuple<Filter, std::pair<int, int>>;
class ResizeFlatTest : public testing::TestWithParam<FlatCase> {};

TEST_P(ResizeFlatTest, AFlatColourStaysExactlyFlat)
{
    const auto [filter, size] = GetParam();
    const std::vector<std::vector<std::uint8_t>> pixels = {{77}, {200, 255}, {1, 128, 254}, {255, 0, 17, 128}};
    for (const auto& pixel : pixels) {
        const Image out = Resized(Filled(97, 61, pixel), size.first, size.second, filter);
        ASSERT_EQ(out.width, size.first);
        ASSERT_EQ(out.height, size.second);
        ASSERT_EQ(out.channels, static_cast<int>(pixel.size()));
        EXPECT_EQ(out.pixels, Filled(size.first, size.second, pixel).pixels)
            << NameOf(filter) << " to " << size.first << "x" << size.second << ", " << pixel.size() << " channels";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResizeFlatTest,
                         testing::Combine(testing::ValuesIn(kFilters),
                                          testing::Values(std::pair{13, 7}, std::pair{1, 1}, std::pair{97, 20},
                                                          std::pair{40, 61}, std::pair{250, 133})));

TEST(ResizeTest, LinearMatchesTheExactTriangleFilter)
{
    const Image src = Textured(301, 203);
    const std::pair<int, int> sizes[] = {{100, 67}, {150, 101}, {37, 200}, {301, 90}, {450, 203}, {640, 480}};
    for (const auto& [width, height] : sizes) {
        const Image out = Resized(src, width, height, Filter::Linear);
        const Image reference = test::ExactLinearResize(src, width, height);
        int worst = 0;
        for (std::size_t i = 0; i < out.pixels.size(); ++i)
            worst = std::max(worst, std::abs(int(out.pixels[i]) - int(reference.pixels[i])));
        EXPECT_LE(worst, 1) << width << "x" << height;
        EXPECT_GE(test::Psnr(out, reference), 50.0) << width << "x" << height;
    }
}

// Grey and colour rows take the vectorised filter across, whose last taps
// near the end of a row fall back to the portable sums; the height both
// reduced (rows filtered down first) and enlarged (across first).
TEST(ResizeTest, GreyAndColourMatchTheExactTriangleFilterToTheLastColumn)
{
    for (const int channels : {1, 3}) {
        const Image src = test::Gradient(257, 131, channels);
        const std::pair<int, int> sizes[] = {{19, 13}, {128, 65}, {256, 131}, {600, 40}, {90, 300}, {514, 262}};
        for (const auto& [width, height] : sizes) {
            const Image out = Resized(src, width, height, Filter::Linear);
            const Image reference = test::ExactLinearResize(src, width, height);
            EXPECT_LE(test::MaxDifference(out, reference), 1) << channels << " channels to " << width << "x" << height;
        }
    }
}

TEST(ResizeTest, ReductionsAreAntialiased)
{
    // A one-pixel checkerboard holds no detail that survives a reduction:
    // an antialiased filter gives mid-grey everywhere, a point-sampling one
    // gives stripes of black and white. (A box over 3.5 pixels takes 3 or 4
    // of them whole, so it is left out.)
    Image checker{210, 140, 1, {}};
    for (int y = 0; y < checker.height; ++y)
        for (int x = 0; x < checker.width; ++x)
            checker.pixels.push_back((x + y) % 2 ? 255 : 0);
    for (const Filter filter : {Filter::Linear, Filter::Cubic, Filter::Lanczos}) {
        const Image out = Resized(checker, 60, 40, filter);
        for (int y = 2; y < out.height - 2; ++y)
            for (int x = 2; x < out.width - 2; ++x)
                ASSERT_NEAR(out.row(y)[x], 127.5, 12) << NameOf(filter) << " at " << x << "," << y;
    }
}

TEST(ResizeTest, TransparentEdgesGetNoDarkFringe)
{
    // An opaque red square on fully transparent black: filtering straight
    // alpha would mix the black into every edge pixel.
    Image picture = Filled(120, 90, {0, 0, 0, 0});
    for (int y = 30; y < 60; ++y)
        for (int x = 40; x < 80; ++x) {
            std::uint8_t* p = picture.row(y) + x * 4;
            p[0] = 255, p[3] = 255;
        }
    for (const Filter filter : kFilters)
        for (const auto& [width, height] : {std::pair{31, 23}, std::pair{7, 5}, std::pair{250, 190}}) {
            const Image out = Resized(picture, width, height, filter);
            int seen = 0;
            for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
                if (out.pixels[i + 3] == 0)
                    continue;
                ++seen;
                ASSERT_EQ(out.pixels[i], 255) << NameOf(filter) << " " << width << "x" << height;
                ASSERT_EQ(out.pixels[i + 1], 0);
                ASSERT_EQ(out.pixels[i + 2], 0);
            }
            EXPECT_GT(seen, 0);
        }
}

TEST(ResizeTest, AMirroredPictureResizesToTheMirroredResult)
{
    // The kernels sit symmetrically on each output pixel: any off-by-half
    // in the geometry breaks this.
    const Image src = Textured(101, 9);
    for (const Filter filter : {Filter::Linear, Filter::Cubic, Filter::Lanczos, Filter::Box})
        for (const int width : {13, 50, 233}) {
            const Image out = Resized(src, width, 9, filter);
            const Image mirrored = Resized(MirroredLeftRight(src), width, 9, filter);
            int worst = 0;
            const Image back = MirroredLeftRight(mirrored);
            for (std::size_t i = 0; i < out.pixels.size(); ++i)
                worst = std::max(worst, std::abs(int(out.pixels[i]) - int(back.pixels[i])));
            EXPECT_LE(worst, 1) << NameOf(filter) << " to " << width;
        }
}

TEST(ResizeTest, NearestCopiesTheSampleUnderEachCentre)
{
    Image ramp{40, 1, 1, {}};
    for (int x = 0; x < 40; ++x)
        ramp.pixels.push_back(static_cast<std::uint8_t>(x));
    EXPECT_EQ(Resized(ramp, 10, 1, Filter::Nearest).pixels,
              (std::vector<std::uint8_t>{2, 6, 10, 14, 18, 22, 26, 30, 34, 38}));
    EXPECT_EQ(Resized(ramp, 80, 1, Filter::Nearest).pixels[79], 39);
}

TEST(ResizeTest, BoxHalvingAveragesEachBlock)
{
    Image image{4, 2, 1, {0, 10, 100, 101, 20, 30, 200, 200}};
    EXPECT_EQ(Resized(image, 2, 1, Filter::Box).pixels, (std::vector<std::uint8_t>{15, 150}));
}

TEST(ResizeTest, SameSizeIsTheIdentity)
{
    const Image src = Textured(33, 21);
    for (const Filter filter : kFilters)
        EXPECT_EQ(Resized(src, 33, 21, filter).pixels, src.pixels) << NameOf(filter);
}

TEST(ResizeTest, ResizesInPlaceWhenSourceAndTargetAreOne)
{
    Image image = Textured(64, 48);
    const Image expected = Resized(image, 20, 15, Filter::Linear);
    ASSERT_TRUE(Resize(image, 20, 15, Filter::Linear, image).ok());
    EXPECT_EQ(image.pixels, expected.pixels);
}

TEST(ResizeTest, RefusesImpossibleRequests)
{
    const Image src = Textured(8, 8);
    Image out;
    const std::pair<int, int> bad[] = {{0, 5}, {5, 0}, {-1, 5}, {kMaxSide + 1, 1}, {kMaxSide, kMaxSide}};
    for (const auto& [width, height] : bad)
        EXPECT_FALSE(Resize(src, width, height, Filter::Linear, out).ok()) << width << "x" << height;

    Image inconsistent = src;
    inconsistent.pixels.pop_back();
    EXPECT_FALSE(Resize(inconsistent, 4, 4, Filter::Linear, out).ok());
    Image fiveChannels{2, 2, 5, std::vector<std::uint8_t>(20)};
    EXPECT_FALSE(Resize(fiveChannels, 1, 1, Filter::Linear, out).ok());
    EXPECT_FALSE(Resize(Image{}, 1, 1, Filter::Linear, out).ok());
}

TEST(ResizeTest, TheLimitAppliesToThePicturesItReallyMakes)
{
    // A wide, one-row target of an opaque picture: its height is reduced
    // first, so the picture between the passes is as small as the source
    // is wide, and the resize goes ahead.
    Image out;
    ASSERT_TRUE(Resize(Textured(3, 300), kMaxSide, 1, Filter::Box, out));
    EXPECT_EQ(out.width, kMaxSide);
    EXPECT_EQ(out.height, 1);

    // With alpha the columns come first: the picture between the passes is
    // what is too large, and the message says so.
    const Image alpha{4, 300, 2, std::vector<std::uint8_t>(4 * 300 * 2, 128)};
    const Status status = Resize(alpha, kMaxSide, 1, Filter::Box, out);
    EXPECT_FALSE(status);
    EXPECT_NE(status.message().find("intermediate picture of 1048576 x 300 pixels"), std::string::npos)
        << status.message();
}

} // namespace
} // namespace imaging
