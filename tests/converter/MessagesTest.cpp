// The line nconvert prints when it fails: one line, naming the right thing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures.h"
#include "NconvertProcess.h"
#include "support/TempFolder.h"

namespace converter::test {
namespace {

TEST(MessagesTest, ANameWithControlBytesStaysOnOneLine)
{
    testing_support::TempFolder dir;
    const std::string name = dir / "two\nlines\r\x1B[2J.jpg";
    const std::string escaped = dir / "two\\nlines\\r\\x1B[2J.jpg";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {"a missing source", {"-out", "jpeg", "-o", dir / "out.jpg", name}, 1},
        {"an unreadable target", {"-out", "jpeg", "-o", name + "/out.jpg", name}, 1},
        {"a stray argument", {"-out", "jpeg", name, "-o", dir / "out.jpg", dir / "in.jpg"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = RunNconvert(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_TRUE(run.printedOneErrorLine()) << run.err;
        EXPECT_NE(run.err.find(escaped), std::string::npos) << run.err;
    }
}

TEST(MessagesTest, ATooLargeResizeNamesWhatIsTooLarge)
{
    testing_support::TempFolder dir;
    const std::string opaque = dir / "opaque.jpg";
    WriteBytes(opaque, JpegFixture(64, 300));
    const std::string translucent = dir / "translucent.png";
    WriteBytes(translucent, PngFixture(imaging::Image{4, 300, 2, std::vector<std::uint8_t>(4 * 300 * 2, 128)}));
    const std::string output = dir / "out";
    struct Case {
        std::string source, format, message;
    } cases[] = {
        // Opaque: a one-row target needs no large picture on the way, and the
        // output format is what cannot hold it.
        {opaque, "jpeg", output + ": JPEG: picture too large for JPEG"},
        // With alpha the columns are widened first: that picture is too large.
        {translucent, "png",
         translucent + ": resizing 4 x 300 to 1048576 x 1 needs an intermediate picture of 1048576 x 300 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const RunResult run = RunNconvert({"-out", c.format, "-o", output, "-resize", "1048576", "1", c.source});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_TRUE(run.printedOneErrorLine()) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // The opaque picture in a format that can hold it.
    const RunResult png = RunNconvert({"-out", "png", "-o", output, "-resize", "1048576", "1", opaque});
    EXPECT_EQ(png.exitCode, 0) << png.err;
}

} // namespace
} // namespace converter::test
