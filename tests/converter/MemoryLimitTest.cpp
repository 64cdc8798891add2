// nconvert under a memory limit too small for the picture it must make:
// wherever an allocation fails (decoder, resize, turn, sharpen, palette,
// encoder), it ends with one line and writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures.h"
#include "NconvertProcess.h"
#include "support/TempFolder.h"

namespace converter::test {
namespace {

constexpr rlim_t kMegabyte = 1 << 20;

struct MemoryCase {
    const char* name;
    int width, height, orientation;   // the JPEG source, as stored
    std::vector<std::string> options; // before the source
    rlim_t limit;                     // of the address space
    const char* picture;              // the size the message names
    bool whileEncoding;               // the message names the target, else the source
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class MemoryLimitTest : public testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryLimitTest, FailsWithOneLineAndLeavesTheTargetAlone)
{
    const MemoryCase& c = GetParam();
    testing_support::TempFolder dir;
    const std::string source = dir / "photo.jpg";
    const std::string target = dir / "target";
    WriteBytes(source, JpegFixture(c.width, c.height, c.orientation));
    WriteBytes(target, {1, 2, 3});

    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.begin(), {"-o", target});
    arguments.push_back(source);
    RunLimits limits;
    limits.addressSpaceLimit = c.limit;
    const RunResult run = RunNconvert(arguments, limits);

    EXPECT_EQ(run.exitCode, 1) << "signal " << run.signal << ": " << run.err;
    EXPECT_TRUE(run.printedOneErrorLine()) << run.err;
    const std::string file = c.whileEncoding ? target : source;
    EXPECT_NE(run.err.find(file + ": not enough memory for a " + c.picture + " picture"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"photo.jpg", "target"}));
}

INSTANTIATE_TEST_SUITE_P(
    Pipelines, MemoryLimitTest,
    testing::Values(
        // A 24-megapixel photo brought to 4000 pixels: its rows go through
        // the resize as they are decoded, but the result does not fit.
        MemoryCase{"DownScaleToJpeg",
                   6000,
                   4000,
                   0,
                   {"-out", "jpeg", "-ratio", "-resize", "4000", "4000", "-q", "80"},
                   24 * kMegabyte,
                   "4000 × 2667",
                   false},
        // No room for the enlarged picture itself (144 megabytes).
        MemoryCase{"UpScaleToJpeg",
                   800,
                   600,
                   0,
                   {"-out", "jpeg", "-ratio", "-resize", "8000", "8000", "-edetail"},
                   120 * kMegabyte,
                   "8000 × 6000",
                   false},
        MemoryCase{"UpScaleTurnedToPng",
                   600,
                   800,
                   6,
                   {"-out", "png", "-ratio", "-resize", "8000", "8000", "-clevel", "1"},
                   150 * kMegabyte,
                   "8000 × 6000",
                   false},
        // Room for the resized picture, not for its upright copy.
        MemoryCase{"UpScaleThenTurn",
                   600,
                   800,
                   6,
                   {"-out", "jpeg", "-ratio", "-resize", "4800", "4800"},
                   90 * kMegabyte,
                   "4800 × 3600",
                   false},
        // Room for the resized picture, not for what comes after it.
        MemoryCase{"UpScaleToAPalettePng",
                   800,
                   600,
                   0,
                   {"-out", "png", "-resize", "4800", "3600", "-colors", "256"},
                   90 * kMegabyte,
                   "4800 × 3600",
                   true},
        MemoryCase{"UpScaleToATruecolourPng",
                   800,
                   600,
                   0,
                   {"-out", "png", "-resize", "4800", "3600", "-clevel", "0"},
                   90 * kMegabyte,
                   "4800 × 3600",
                   true},
        // The JPEG encoder: with optimised Huffman tables it holds every
        // coefficient of the picture, three times the decoded size.
        MemoryCase{"FullSizeToJpeg", 6000, 4000, 0, {"-out", "jpeg", "-q", "95"}, 150 * kMegabyte, "6000 × 4000", true},
        // The decoder itself: a 24-megapixel picture in 40 megabytes.
        MemoryCase{"FullSizeDecode", 6000, 4000, 0, {"-out", "png"}, 40 * kMegabyte, "6000 × 4000", false}),
    [](const testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace converter::test
