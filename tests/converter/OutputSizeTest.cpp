// Exact output sizes through the real nconvert: proportions, orientation,
// enlargement, shrink-on-load and the sources' formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../imaging/TestPictures.h"
#include "Fixtures.h"
#include "NconvertProcess.h"
#include "imaging/Exif.h"
#include "support/TempFolder.h"

namespace converter::test {
namespace {

// One conversion and the size it must give. With -ratio the tighter side of the box decides: 640 x
// 480 in 800 x 100 is limited by its height, and 640 * 100 / 480 = 133.3 gives 133 x 100.
struct SizeCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits or underscores.
    const char* name;
    int storedWidth, storedHeight, orientation; // a JPEG fixture, as stored
    std::vector<std::string> options;           // between the output and the source
    int width, height;                          // expected output
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class OutputSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(OutputSizeTest, GivesTheExactSize)
{
    const SizeCase& c = GetParam();
    testing_support::TempFolder dir;
    const std::string source = dir / "source.jpg";
    WriteBytes(source, JpegFixture(c.storedWidth, c.storedHeight, c.orientation));
    // The value serves both as the -out argument and as the file's ending, so the two outputs have
    // different names in the folder.
    for (const std::string format : {"jpeg", "png"}) {
        const std::string output = dir / ("out." + format);
        std::vector<std::string> arguments = {"-out", format, "-o", output};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(source);
        const RunResult run = RunNconvert(arguments);
        // Stops the test on a failed run, since there may be no output to decode.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const imaging::Decoded out = DecodeFile(output);
        EXPECT_EQ(out.image.width, c.width) << format;
        EXPECT_EQ(out.image.height, c.height) << format;
        // The turn is made in the pixels, so the orientation must read 1 afterwards; a leftover 6
        // would make a viewer turn the picture a second time.
        EXPECT_EQ(out.orientation, 1) << format;
    }
}

// Halves a 300 x 200 picture to 150 x 100, or to 100 x 150 when the orientation (5 to 8) swaps the
// sides.
const std::vector<std::string> kFit150 = {"-ratio", "-resize", "150", "150", "-rtype", "linear", "-edetail"};

// The -noenlarge rows with orientation 6 show why the upright sides matter. 120 x 80 becomes 80 x
// 120, which fits in 100 x 150, although the stored width of 120 would not. In 100 x 100 the
// height is over, so the width becomes 80 * 100 / 120 = 66.7, rounded to 67. Without -ratio each
// side is capped by itself: 300 x 200 asked for 640 x 100 keeps its width of 300 and is reduced to
// a height of 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputSizeTest,
    testing::Values(
        SizeCase{"landscape", 300, 200, 1, kFit150, 150, 100}, SizeCase{"portrait", 200, 300, 0, kFit150, 100, 150},
        // The size rule applies to the upright picture.
        SizeCase{"mirrored", 300, 200, 2, kFit150, 150, 100}, SizeCase{"turned180", 300, 200, 3, kFit150, 150, 100},
        SizeCase{"flipped", 300, 200, 4, kFit150, 150, 100}, SizeCase{"transposed", 300, 200, 5, kFit150, 100, 150},
        SizeCase{"turnedRight", 300, 200, 6, kFit150, 100, 150},
        SizeCase{"transversed", 300, 200, 7, kFit150, 100, 150}, SizeCase{"turnedLeft", 300, 200, 8, kFit150, 100, 150},
        // Decoded at a reduced scale, whose rounded-up sides are not in
        // the picture's exact proportions: the size still comes from the
        // full picture (69.3, where 147 x 317 at 1/8 would give 69.6).
        SizeCase{"phoneShrunk", 1170, 2532, 1, kFit150, 69, 150},
        SizeCase{"phoneShrunkTurned", 2532, 1170, 6, kFit150, 69, 150},
        SizeCase{"enlarged", 100, 75, 1, {"-ratio", "-resize", "1024", "1024"}, 1024, 768},
        SizeCase{"atLeastOnePixel", 3, 500, 1, {"-ratio", "-resize", "100", "100"}, 1, 100},
        SizeCase{"downToOne", 33, 17, 1, {"-ratio", "-resize", "1", "1"}, 1, 1},
        SizeCase{"otherBox", 640, 480, 1, {"-ratio", "-resize", "800", "100"}, 133, 100},
        // Without -ratio the size is exact, for the upright picture.
        SizeCase{"exact", 300, 200, 1, {"-resize", "64", "32"}, 64, 32},
        SizeCase{"exactTurned", 300, 200, 6, {"-resize", "64", "32"}, 64, 32},
        // Without -resize the size is kept, upright.
        SizeCase{"kept", 300, 200, 1, {}, 300, 200}, SizeCase{"keptTurned", 300, 200, 8, {"-ratio"}, 200, 300},
        // -noenlarge: a picture within the box keeps its size, a larger one
        // is reduced as without it; the upright picture decides.
        SizeCase{"notEnlarged", 100, 75, 1, {"-ratio", "-noenlarge", "-resize", "1024", "1024"}, 100, 75},
        SizeCase{"notEnlargedExactFit", 150, 100, 1, {"-noenlarge", "-ratio", "-resize", "150", "150"}, 150, 100},
        SizeCase{"notEnlargedTurned", 120, 80, 6, {"-ratio", "-noenlarge", "-resize", "100", "150"}, 80, 120},
        SizeCase{"reducedAllTheSame", 300, 200, 1, {"-ratio", "-noenlarge", "-resize", "150", "150"}, 150, 100},
        SizeCase{"reducedOneSideOver", 120, 80, 6, {"-ratio", "-noenlarge", "-resize", "100", "100"}, 67, 100},
        SizeCase{"notEnlargedExact", 300, 200, 1, {"-noenlarge", "-resize", "640", "100"}, 300, 100}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

class CorpusSizeTest : public testing::Test {
protected:
    // A skip in SetUp also keeps the test's body from running. It looks for the folder alone: a
    // single photo missing from an existing corpus makes the test fail instead.
    void SetUp() override
    {
        if (!std::filesystem::exists(kCorpus))
            GTEST_SKIP() << "no corpus at " << kCorpus;
    }
    // Ends in a slash because the tests append bare file names to it.
    const std::string kCorpus = TAVELUNE_CORPUS_DIR "/valid/jpeg/";
    testing_support::TempFolder dir;
};

TEST_F(CorpusSizeTest, PhotosWithOrientationTagsComeOutUprightAtTheRightSize)
{
    // recurser_Landscape_6 is stored 1200 x 1800 and tagged to be turned.
    for (const std::string name : {"recurser_Landscape_1.jpg", "recurser_Landscape_6.jpg"}) {
        // Both photos are written to this one path, so each result is decoded before the next run
        // replaces it.
        const std::string output = dir / "out.jpg";
        const RunResult run = RunNconvert({"-out", "jpeg", "-o", output, "-ratio", "-resize", "1024", "1024", "-rtype",
                                           "linear", "-edetail", "-q", "80", kCorpus + name});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const imaging::Decoded out = DecodeFile(output);
        EXPECT_EQ(out.image.width, 1024) << name;
        // The upright photo is 1800 x 1200, so its height becomes 1200 * 1024 / 1800 = 682.7,
        // rounded to 683.
        EXPECT_EQ(out.image.height, 683) << name;
        EXPECT_EQ(out.orientation, 1) << name;
        // Together with the orientation of 1 above, this rules out dropping the whole block just
        // to be rid of the tag.
        EXPECT_FALSE(out.metadata.exif.empty()) << name << ": the EXIF block is carried over";
    }
}

TEST_F(CorpusSizeTest, EveryOrientationGivesTheSameUprightPicture)
{
    // The hopper files hold one picture stored in each of the eight ways.
    auto upright = [&](int orientation) {
        // PNG is lossless and no -resize is given, so the differences measured below come from the
        // stored files and their decoding, not from the output format.
        const std::string output = dir / "out.png";
        const std::string source = kCorpus + "pillow_hopper_orientation_" + std::to_string(orientation) + ".jpg";
        const RunResult run = RunNconvert({"-out", "png", "-o", output, source});
        // An ASSERT would not compile here: it returns without a value, and this lambda returns an
        // image.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return DecodeFile(output).image;
    };
    const imaging::Image first = upright(2);
    for (int orientation = 3; orientation <= 8; ++orientation) {
        const imaging::Image other = upright(orientation);
        // The loop below indexes both pixel arrays with one counter, so differing sizes must end
        // the test first.
        ASSERT_EQ(other.width, first.width);
        ASSERT_EQ(other.height, first.height);
        long long difference = 0;
        for (std::size_t i = 0; i < first.pixels.size(); ++i)
            difference += std::abs(int(first.pixels[i]) - int(other.pixels[i]));
        // The mean difference per sample, on a scale of 0 to 255. The files are separate lossy
        // JPEGs, so equal pixels cannot be demanded. For 100 x 100 pixels in three channels, 30000
        // samples, the sum must stay below 120000.
        EXPECT_LT(double(difference) / first.pixels.size(), 4.0) << "orientation " << orientation;
    }
}

TEST(SourceFormatTest, TheFormatComesFromTheContentNotTheName)
{
    testing_support::TempFolder dir;
    const imaging::Image picture = imaging::test::Textured(40, 30);
    // Each name ends in the extension of another format, so a converter that trusted the name
    // would pick the wrong decoder.
    const std::vector<std::pair<std::string, Bytes>> sources = {
        {"tga named .jpg", TgaFixture(picture)},
        {"png named .tga", PngFixture(picture)},
        {"jpeg named .png", JpegFixture(40, 30)},
    };
    for (const auto& [name, bytes] : sources) {
        const std::string source = dir / name;
        WriteBytes(source, bytes);
        // The output's name disagrees with -out png as well.
        const std::string output = dir / "out.jpg";
        const RunResult run = RunNconvert({"-out", "png", "-o", output, "-ratio", "-resize", "20", "20", source});
        ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
        const imaging::Decoded out = DecodeFile(output);
        EXPECT_EQ(out.image.width, 20) << name;
        EXPECT_EQ(out.image.height, 15) << name;
    }
}

// A picture that -noenlarge keeps at its size keeps its pixels: neither
// resampled nor sharpened (a truecolour PNG shows every value). A reduced
// one is still sharpened.
TEST(NeverEnlargeTest, AKeptPictureIsNotSharpenedAReducedOneIs)
{
    testing_support::TempFolder dir;
    const imaging::Image picture = imaging::test::Textured(40, 30);
    const std::string source = dir / "small.png";
    WriteBytes(source, PngFixture(picture));
    // The same box length is used for both sides. The pixels are returned in memory, so the next
    // call may overwrite out.png.
    const auto convert = [&](const std::string& box, bool sharpen) {
        const std::string output = dir / "out.png";
        std::vector<std::string> arguments = {"-out", "png", "-o", output, "-ratio", "-noenlarge", "-resize", box, box};
        if (sharpen)
            arguments.push_back("-edetail");
        arguments.push_back(source);
        const RunResult run = RunNconvert(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return DecodeFile(output).image;
    };
    // 40 x 30 just fits this box, and the box of 1000 would enlarge it. Source and output are both
    // PNG, so the pixels can be compared for equality.
    EXPECT_EQ(convert("40", true).pixels, picture.pixels);
    EXPECT_EQ(convert("1000", true).pixels, picture.pixels);
    // Shows that -edetail does change a picture reduced to 20 x 15. Without this check the two
    // above would also pass if the option had no effect at all.
    EXPECT_NE(convert("20", true).pixels, convert("20", false).pixels);
}

} // namespace
} // namespace converter::test
