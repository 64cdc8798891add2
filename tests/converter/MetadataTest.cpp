// EXIF, XMP and the ICC profile travel from the source to the output.
#include <gtest/gtest.h>

#include <string>

#include "Fixtures.h"
#include "NconvertProcess.h"
#include "imaging/Exif.h"
#include "support/TempFolder.h"

namespace converter::test {
namespace {

const std::string kFormats[] = {"jpeg", "png"};

TEST(MetadataTest, ExifAndXmpAreCarriedOverWithTheOrientationReset)
{
    testing_support::TempFolder dir;
    imaging::Metadata metadata;
    const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">Tavelune</x:xmpmeta>";
    metadata.xmp.assign(xmp.begin(), xmp.end());
    const std::string source = dir / "tagged.jpg";
    WriteBytes(source, JpegFixture(64, 48, 6, metadata));
    for (const std::string& format : kFormats) {
        const std::string output = dir / ("out." + format);
        const RunResult run = RunNconvert({"-out", format, "-o", output, "-ratio", "-resize", "32", "32", source});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const imaging::Decoded out = DecodeFile(output);
        EXPECT_EQ(out.image.width, 24) << format;
        EXPECT_EQ(out.metadata.exif, ExifWithOrientation(1)) << format;
        if (format == "jpeg") {
            EXPECT_EQ(out.metadata.xmp, metadata.xmp);
        }
    }
}

TEST(MetadataTest, TheIccProfileIsCarriedOver)
{
    // The profile travels as bytes; JPEG does not look inside (a PNG
    // reader checks it against the picture, so that path keeps to EXIF).
    testing_support::TempFolder dir;
    imaging::Metadata metadata;
    for (int i = 0; i < 70000; ++i)
        metadata.icc.push_back(static_cast<std::uint8_t>(i * 7)); // needs 2 markers
    const std::string source = dir / "profiled.jpg";
    WriteBytes(source, JpegFixture(64, 48, 0, metadata));
    const std::string output = dir / "out.jpg";
    const RunResult run = RunNconvert({"-out", "jpeg", "-o", output, "-resize", "5", "5", source});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(DecodeFile(output).metadata.icc, metadata.icc);
}

} // namespace
} // namespace converter::test
