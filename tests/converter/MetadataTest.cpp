// EXIF, XMP and the ICC profile travel from the source to the output, the
// EXIF made true of the output, the GPS position left out when asked; the
// output takes the source's date when asked.
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

#include "../imaging/TiffBuilder.h"
#include "Fixtures.h"
#include "NconvertProcess.h"
#include "imaging/Exif.h"
#include "support/TempFolder.h"

namespace converter::test {
namespace {

// Each value serves both as the argument of "-out" and as the extension of the output file.
const std::string kFormats[] = {"jpeg", "png"};

TEST(MetadataTest, ExifAndXmpAreCarriedOverWithTheOrientationReset)
{
    testing_support::TempFolder dir;
    imaging::Metadata metadata;
    const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">Tavelune</x:xmpmeta>";
    metadata.xmp.assign(xmp.begin(), xmp.end());
    const std::string source = dir / "tagged.jpg";
    // The fixture adds the EXIF block for orientation 6 and leaves the XMP set above as it is.
    WriteBytes(source, JpegFixture(64, 48, 6, metadata));
    for (const std::string& format : kFormats) {
        const std::string output = dir / ("out." + format);
        const RunResult run = RunNconvert({"-out", format, "-o", output, "-ratio", "-resize", "32", "32", source});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const imaging::Decoded out = DecodeFile(output);
        // Orientation 6 is a quarter turn: 64 x 48 as stored is 48 x 64 upright, and fitting that
        // into 32 x 32 halves it to 24 x 32. A width of 32 would mean the turn was not applied.
        EXPECT_EQ(out.image.width, 24) << format;
        // The pixels are upright now, so a reader that still found 6 would turn them a second
        // time. The whole block is compared, not just the orientation.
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
    // One JPEG marker segment holds at most 65,519 bytes of profile after its headers, so 70,000
    // bytes leave 4,481 for a second one. The output must join both parts in order to compare
    // equal.
    for (int i = 0; i < 70000; ++i)
        metadata.icc.push_back(static_cast<std::uint8_t>(i * 7)); // needs 2 markers
    const std::string source = dir / "profiled.jpg";
    WriteBytes(source, JpegFixture(64, 48, 0, metadata));
    const std::string output = dir / "out.jpg";
    const RunResult run = RunNconvert({"-out", "jpeg", "-o", output, "-resize", "5", "5", source});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(DecodeFile(output).metadata.icc, metadata.icc);
}

// A position and an exposure time sit side by side in one description, so the test can tell
// removing the GPS property from dropping the XMP altogether.
const std::string kGpsXmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                            "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                            "xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" exif:GPSLatitude=\"48,51.402N\" "
                            "exif:ExposureTime=\"1/250\"/></rdf:RDF></x:xmpmeta>";

TEST(MetadataTest, TheExifTellsTheOutputsSizeHasNoThumbnailAndLosesTheGpsWhenAsked)
{
    using namespace imaging::test::tags;
    testing_support::TempFolder dir;
    imaging::Metadata metadata;
    metadata.exif = imaging::test::CameraExif(true).block; // orientation 6
    metadata.xmp.assign(kGpsXmp.begin(), kGpsXmp.end());
    const std::string source = dir / "camera.jpg";
    // Orientation 0 here means "add no block": another value would overwrite the camera's EXIF set
    // above.
    WriteBytes(source, JpegFixture(64, 40, 0, metadata));
    for (const std::string& format : kFormats)
        for (bool removeGps : {false, true}) {
            SCOPED_TRACE(format + (removeGps ? " -nogps" : ""));
            const std::string output = dir / ("out." + format);
            std::vector<std::string> arguments = {"-out", format, "-o", output, "-ratio", "-resize", "32", "32"};
            if (removeGps)
                arguments.push_back("-nogps");
            arguments.push_back(source);
            const RunResult run = RunNconvert(arguments);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const imaging::Decoded out = DecodeFile(output);
            // Stored as 64 x 40, upright as 40 x 64, fitted into 32 x 32 as 20 x 32. The EXIF
            // checks below expect this width and height, so sizes left from before the turn or the
            // resize would fail.
            ASSERT_EQ(out.image.width, 20);
            const auto exif = imaging::test::ReadTiffStrictly(out.metadata.exif);
            // Must stop the test on failure, since the lines below dereference the result.
            ASSERT_TRUE(exif);
            EXPECT_EQ(imaging::test::NumberOf(exif->at("0").at(kImageWidth), true), 20u);
            EXPECT_EQ(imaging::test::NumberOf(exif->at("exif").at(kPixelY), true), 32u);
            EXPECT_EQ(out.orientation, 1);
            EXPECT_FALSE(exif->count("1")) << "no old thumbnail";
            // The GPS directory has to be there without the option too, or a converter that
            // dropped it every time would pass.
            EXPECT_EQ(exif->count("gps"), removeGps ? 0u : 1u);
            if (format == "jpeg") {
                const std::string xmp(out.metadata.xmp.begin(), out.metadata.xmp.end());
                // Checks both directions at once: the property is absent exactly when its removal
                // was asked for.
                EXPECT_EQ(xmp.find("GPSLatitude") == std::string::npos, removeGps) << xmp;
                EXPECT_NE(xmp.find("ExposureTime"), std::string::npos);
            }
        }
}

TEST(MetadataTest, ADamagedExifIsLeftOutAndThePictureConverted)
{
    testing_support::TempFolder dir;
    imaging::Metadata metadata;
    metadata.exif = ExifWithOrientation(1);
    // Bytes 4 to 7 of a TIFF header give the offset of the first directory, so changing one of
    // them makes the directory unreachable.
    metadata.exif[4] = 0xF0; // IFD0 far outside the block
    const std::string source = dir / "damaged.jpg";
    WriteBytes(source, JpegFixture(64, 48, 0, metadata));
    const std::string output = dir / "out.jpg";
    const RunResult run = RunNconvert({"-out", "jpeg", "-o", output, "-ratio", "-resize", "32", "32", source});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The damaged block is dropped whole, neither copied nor replaced by a new one.
    EXPECT_TRUE(DecodeFile(output).metadata.exif.empty());
}

// -keepdate: the output, new or written over its source, has the source's
// modification time to the nanosecond; without it, the time of writing.
TEST(MetadataTest, KeepDateGivesTheOutputTheSourcesTimes)
{
    // The nanoseconds use all nine digits, so a time cut to microseconds, 123456000, would not
    // compare equal.
    const timespec old = {1000000000, 123456789};
    for (bool inPlace : {false, true})
        for (bool keep : {false, true}) {
            SCOPED_TRACE(std::string(inPlace ? "in place" : "beside") + (keep ? " -keepdate" : ""));
            // A new folder for each round, because the in-place rounds overwrite the photo and its
            // date.
            testing_support::TempFolder dir;
            const std::string source = dir / "photo.jpg";
            WriteBytes(source, JpegFixture(64, 48));
            const timespec times[2] = {old, old};
            // Has to come after the source is written, as writing sets the modification time to
            // the present.
            ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
            const std::string output = inPlace ? source : dir / "out.jpg";
            std::vector<std::string> arguments = {"-out", "jpeg", "-o", output, "-ratio", "-resize", "32", "32"};
            if (keep)
                arguments.push_back("-keepdate");
            arguments.push_back(source);
            const RunResult run = RunNconvert(arguments);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            struct stat written {};
            ASSERT_EQ(::stat(output.c_str(), &written), 0);
            EXPECT_EQ(DecodeFile(output).image.width, 32);
            if (keep) {
                EXPECT_EQ(written.st_mtim.tv_sec, old.tv_sec);
                EXPECT_EQ(written.st_mtim.tv_nsec, old.tv_nsec);
            } else {
                // The margin of 1,000,000 seconds, over eleven days, separates a fresh time from
                // the old one without depending on the exact clock.
                EXPECT_GT(written.st_mtim.tv_sec, old.tv_sec + 1000000);
            }
        }
}

} // namespace
} // namespace converter::test
