// What the pixels look like after nconvert: close to an exact reference
// resize, flat colours exact, no dark fringe around transparency.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../imaging/ResizeReference.h"
#include "../imaging/TestPictures.h"
#include "Fixtures.h"
#include "NconvertProcess.h"
#include "imaging/FitSize.h"
#include "imaging/Orientation.h"
#include "support/TempFolder.h"

namespace converter::test {
namespace {

// nconvert's truecolour PNG of `source` fitted within box x box with the
// triangle filter, read back.
imaging::Image FittedPng(const std::string& source, int box, bool sharpen)
{
    const testing_support::TempFolder dir;
    const std::string output = dir / "out.png";
    std::vector<std::string> arguments = {
        "-out", "png", "-o", output, "-ratio", "-resize", std::to_string(box), std::to_string(box), "-rtype", "linear"};
    if (sharpen)
        arguments.push_back("-edetail");
    arguments.push_back(source);
    const RunResult run = RunNconvert(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0 ? DecodeFile(output).image : imaging::Image{};
}

struct PhotoCase {
    const char* file; // under valid/jpeg/ in the corpus
    int box;
};

void PrintTo(const PhotoCase& c, std::ostream* os) { *os << c.file << " in " << c.box; }

class ResizeQualityTest : public testing::TestWithParam<PhotoCase> {};

// The reference is the whole photo decoded at full size, turned upright and
// resized with the exact triangle filter in double precision; nconvert may
// decode at a reduced scale first (recurser_Landscape_* at 1/2, 1/4 or 1/8
// depending on the box). Its output is a truecolour PNG, so no encoding
// loss enters the comparison.
TEST_P(ResizeQualityTest, StaysWithin45DecibelsOfTheExactResize)
{
    const std::string source = std::string(TAVELUNE_CORPUS_DIR "/valid/jpeg/") + GetParam().file;
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "no corpus file " << source;
    const imaging::Image out = FittedPng(source, GetParam().box, false);
    ASSERT_GT(out.width, 0);

    const imaging::Decoded full = DecodeFile(source);
    imaging::Image upright;
    ASSERT_TRUE(imaging::MakeUpright(full.image, full.orientation, upright));
    const imaging::Size size = imaging::FitWithin(upright.width, upright.height, GetParam().box, GetParam().box);
    const imaging::Image reference = imaging::test::ExactLinearResize(upright, size.width, size.height);
    ASSERT_EQ(out.width, reference.width);
    ASSERT_EQ(out.height, reference.height);
    ASSERT_EQ(out.channels, reference.channels);
    EXPECT_GE(imaging::test::Psnr(out, reference), 45.0);
}

INSTANTIATE_TEST_SUITE_P(
    Photos, ResizeQualityTest,
    testing::Values(PhotoCase{"recurser_Landscape_1.jpg", 1024}, PhotoCase{"recurser_Landscape_1.jpg", 450},
                    PhotoCase{"recurser_Landscape_1.jpg", 150}, PhotoCase{"recurser_Landscape_1.jpg", 60},
                    PhotoCase{"recurser_Landscape_6.jpg", 300}, PhotoCase{"recurser_Landscape_6.jpg", 100},
                    PhotoCase{"wuffs_peacock.progressive.jpeg", 40}, PhotoCase{"wuffs_peacock.s1x3.jpeg", 60},
                    PhotoCase{"wuffs_peacock.grayscale.jpeg", 25},
                    PhotoCase{"wuffs_hippopotamus-sof-dht-swap.jpeg", 18}, PhotoCase{"jpegdec_mjpeg.jpg", 200},
                    PhotoCase{"pillow_junk_jpeg_header.jpg", 150}));

TEST(PixelTest, AFlatColourStaysExactlyFlat)
{
    testing_support::TempFolder dir;
    const std::vector<std::vector<std::uint8_t>> colours = {{37, 150, 201}, {37, 150, 201, 90}, {200}};
    for (const auto& colour : colours) {
        const std::string source = dir / "flat.png";
        WriteBytes(source, PngFixture(imaging::test::Filled(301, 199, colour)));
        for (const int box : {97, 640}) {
            const imaging::Image out = FittedPng(source, box, true);
            ASSERT_EQ(out.channels, static_cast<int>(colour.size()));
            EXPECT_EQ(out.pixels, imaging::test::Filled(out.width, out.height, colour).pixels)
                << colour.size() << " channels in " << box;
        }
    }
}

TEST(PixelTest, TransparentEdgesHaveNoDarkFringe)
{
    // An opaque red square on fully transparent black, reduced.
    imaging::Image picture = imaging::test::Filled(200, 160, {0, 0, 0, 0});
    for (int y = 50; y < 110; ++y)
        for (int x = 60; x < 140; ++x) {
            std::uint8_t* p = picture.row(y) + x * 4;
            p[0] = 255, p[3] = 255;
        }
    testing_support::TempFolder dir;
    const std::string source = dir / "square.png";
    WriteBytes(source, PngFixture(picture));
    for (const int box : {37, 75}) {
        const imaging::Image out = FittedPng(source, box, true);
        ASSERT_EQ(out.channels, 4);
        int edge = 0;
        for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
            if (out.pixels[i + 3] == 0)
                continue;
            edge += out.pixels[i + 3] < 255;
            ASSERT_EQ(out.pixels[i], 255) << "in " << box;
            ASSERT_EQ(out.pixels[i + 1], 0);
            ASSERT_EQ(out.pixels[i + 2], 0);
        }
        EXPECT_GT(edge, 0) << "the reduction makes partly transparent edge pixels";
    }
}

} // namespace
} // namespace converter::test
