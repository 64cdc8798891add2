// The memory the pool reckons a conversion needs, from its source's header,
// is enough for the real converter: nconvert run with its address space
// limited to the estimate still converts.
#include "imaging/ConversionMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures.h"
#include "NconvertProcess.h"
#include "support/TempFolder.h"

namespace converter::test {
namespace {

enum class Kind { Jpeg, Png, Tga };

// One conversion described twice: the options for the real process, the target for the estimator.
// The two must agree, or the limit is worked out for other work than the run does. For instance,
// "-resize 2000 3000" without "-ratio" goes with {2000, 3000} and false, and the cases with "-out
// png" have true as the target's third value.
struct EstimateCase {
    const char* name;
    Kind kind;
    // Only the JPEG branch uses the orientation; the PNG and TGA cases leave it at 0.
    int width, height, orientation; // the source, as stored
    std::vector<std::string> options;
    imaging::ConversionTarget target; // what the options ask for
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EstimateCase. A failure then shows the case's name rather than its raw bytes.
void PrintTo(const EstimateCase& c, std::ostream* os) { *os << c.name; }

class MemoryEstimateTest : public testing::TestWithParam<EstimateCase> {};

// Writes the source, asks for the estimate and runs nconvert with exactly that much address space.
// Too low an estimate can make an allocation fail, and the exit code is then not 0; too high a one
// passes, so the test checks only that the estimate is enough.
TEST_P(MemoryEstimateTest, ConverterFitsInItsEstimate)
{
    const EstimateCase& c = GetParam();
    testing_support::TempFolder dir;
    // No extension, so the name says nothing of the format.
    const std::string source = dir / "source";
    switch (c.kind) {
    case Kind::Jpeg:
        WriteBytes(source, JpegFixture(c.width, c.height, c.orientation));
        break;
    case Kind::Png:
        // Four channels of a byte each: 4000 x 3000 x 4 = 48,000,000 bytes once decoded.
        WriteBytes(source, PngFixture(imaging::test::Gradient(c.width, c.height, 4)));
        break;
    case Kind::Tga:
        // Three channels, because TgaFixture reads the pixels in groups of three.
        WriteBytes(source, TgaFixture(imaging::test::Gradient(c.width, c.height, 3)));
        break;
    }
    // Worked out from the file itself, which must therefore be written first.
    const std::uint64_t estimate = imaging::ConversionMemoryOfFile(source, c.target);

    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.begin(), {"-o", dir / "target"});
    arguments.push_back(source);
    RunLimits limits;
    // The limit counts the whole address space, so the estimate has to cover the program and its
    // libraries as well as the pixels.
    limits.addressSpaceLimit = estimate;
    const RunResult run = RunNconvert(arguments, limits);
    EXPECT_EQ(run.exitCode, 0) << "estimate " << (estimate >> 20) << " MiB: " << run.err;
}

using imaging::ConversionTarget;

// Fitting keeps the proportions: 6000 x 4000 into 1024 x 1024 gives 1024 x 683. The turned case is
// stored as 600 x 800 with orientation 6, so it is 800 x 600 upright and grows to 4800 x 3600,
// about 52 million bytes at three channels, needed twice while it is turned. The function at the
// end supplies the test names, which must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Conversions, MemoryEstimateTest,
                         testing::Values(
                             // A 24-megapixel photo to a batch run's 150 pixels: decoded at an
                             // eighth of its size.
                             EstimateCase{"PhotoToSmallJpeg",
                                          Kind::Jpeg,
                                          6000,
                                          4000,
                                          0,
                                          {"-out", "jpeg", "-ratio", "-resize", "150", "150", "-rtype", "linear",
                                           "-edetail", "-q", "80"},
                                          ConversionTarget{{150, 150}, true, false, false}},
                             EstimateCase{"PhotoTo1024Jpeg",
                                          Kind::Jpeg,
                                          6000,
                                          4000,
                                          0,
                                          {"-out", "jpeg", "-ratio", "-resize", "1024", "1024", "-q", "80"},
                                          ConversionTarget{{1024, 1024}, true, false, false}},
                             // Decoded whole, resized with its intermediate plane, encoded with
                             // every coefficient of a 4:4:4 picture.
                             EstimateCase{"PhotoToLargeJpeg",
                                          Kind::Jpeg,
                                          6000,
                                          4000,
                                          0,
                                          {"-out", "jpeg", "-ratio", "-resize", "5000", "5000", "-q", "95"},
                                          ConversionTarget{{5000, 5000}, true, false, false}},
                             EstimateCase{"UpScaleThenTurn",
                                          Kind::Jpeg,
                                          600,
                                          800,
                                          6,
                                          {"-out", "jpeg", "-ratio", "-resize", "4800", "4800", "-edetail"},
                                          ConversionTarget{{4800, 4800}, true, false, false}},
                             EstimateCase{"PhotoAtFullSizeToPng",
                                          Kind::Jpeg,
                                          4000,
                                          3000,
                                          0,
                                          {"-out", "png", "-clevel", "1"},
                                          ConversionTarget{{}, true, true, false}},
                             // PNG and TGA are decoded at full size, whatever the target.
                             EstimateCase{"PngToSmallJpeg",
                                          Kind::Png,
                                          4000,
                                          3000,
                                          0,
                                          {"-out", "jpeg", "-ratio", "-resize", "150", "150", "-q", "80"},
                                          ConversionTarget{{150, 150}, true, false, false}},
                             EstimateCase{"TgaStretchedToTruecolourPng",
                                          Kind::Tga,
                                          3000,
                                          2000,
                                          0,
                                          {"-out", "png", "-resize", "2000", "3000", "-clevel", "6"},
                                          ConversionTarget{{2000, 3000}, false, true, false}}),
                         [](const testing::TestParamInfo<EstimateCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace converter::test
