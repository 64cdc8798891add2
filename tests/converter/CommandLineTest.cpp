// nconvert run as a process, with the command lines the program sends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures.h"
#include "NconvertProcess.h"
#include "imaging/JpegDecoder.h"
#include "imaging/PngDecoder.h"
#include "support/TempFolder.h"
#include "system/ArgumentSplit.h"

namespace converter::test {
namespace {

// Put around each path in an argument string, so that its blanks do not split it. As a std::string
// it also lets the literals around it be joined with +.
const std::string kQuote = "\"";

class CommandLineTest : public testing::Test {
protected:
    // Runs anew before each test. The names hold blanks and dashes on purpose: split at its
    // blanks, the source's path would leave pieces such as "-1/-holiday", which look like options.
    void SetUp() override
    {
        folder = dir.folder("my photos -1");
        source = folder + "/-holiday 1.jpg";
        WriteBytes(source, JpegFixture(600, 400));
    }

    // Runs the argument string as the program would, and expects success
    // with nothing printed.
    void RunArgumentString(const std::string& arguments)
    {
        // The templates start with a blank, and one has two in a row before the source, so the
        // split must not make empty arguments of them.
        const RunResult run = RunNconvert(sys::SplitArgumentString(arguments));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
    }

    testing_support::TempFolder dir;
    std::string folder;
    std::string source;
};

TEST_F(CommandLineTest, TheJpegTemplateWorksAsWritten)
{
    const std::string output = folder + "/-holiday 1 big.jpg";
    RunArgumentString(" -out jpeg -o " + kQuote + output + kQuote + " -ratio -resize " + "150 150" +
                      " -rtype linear -edetail -q " + "80" + " " + kQuote + source + kQuote);
    // With -ratio, 600 × 400 is fitted into 150 × 150 by the smaller scale, 150 / 600 = 0.25,
    // which gives 150 × 100.
    const imaging::Decoded out = DecodeFile(output);
    EXPECT_TRUE(imaging::LooksLikeJpeg(ReadBytes(output)));
    EXPECT_EQ(out.image.width, 150);
    EXPECT_EQ(out.image.height, 100);
}

TEST_F(CommandLineTest, ThePngTemplateWorksAsWritten)
{
    const std::string output = folder + "/vignette 1.png";
    RunArgumentString(" -out png -o " + kQuote + output + kQuote + " -ratio -resize " + "150 150" +
                      " -rtype linear -edetail -colors " + "256" + " -clevel " + "9" + " " + kQuote + source + kQuote);
    const Bytes file = ReadBytes(output);
    ASSERT_TRUE(imaging::LooksLikePng(file));
    // Byte 25 is the PNG's colour type: 8 signature bytes, 8 for the chunk's length and name, 4
    // each for width and height, 1 for the bit depth. The value 3 means indexed colours.
    EXPECT_EQ(file[25], 3) << "a palette PNG";
    const imaging::Decoded out = DecodeFile(output);
    EXPECT_EQ(out.image.width, 150);
    EXPECT_EQ(out.image.height, 100);
}

TEST_F(CommandLineTest, ThePreviewTemplateWritesAJpegWhateverTheName)
{
    const std::string output = dir / "temp preview.tga";
    RunArgumentString(" -out jpeg -o " + kQuote + output + kQuote + " -ratio -resize 100 100 -q 40 -rtype linear " +
                      " " + kQuote + source + kQuote);
    EXPECT_TRUE(imaging::LooksLikeJpeg(ReadBytes(output)));
    const imaging::Decoded out = DecodeFile(output);
    EXPECT_EQ(out.image.width, 100);
    // 400 × 100 / 600 is 66.67, so the height is expected to be rounded to the nearest pixel, not
    // cut to 66.
    EXPECT_EQ(out.image.height, 67);
}

TEST_F(CommandLineTest, EachArgumentIsTakenAsItIs)
{
    // Quotes cannot pass through the argument string, but an argv element
    // may hold anything: it is one path.
    const std::string odd = dir.folder("a \"quoted\" 'name' ") + "/-o -q 80.jpg";
    WriteBytes(odd, JpegFixture(60, 40));
    const std::string output = dir / "-o";
    // The list goes to the converter without SplitArgumentString, which the other templates pass
    // through.
    const RunResult run = RunNconvert({"-o", output, "-resize", "30", "20", "-out", "png", odd});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(DecodeFile(output).image.width, 30);
}

TEST_F(CommandLineTest, HelpAndVersionPrintAndSucceed)
{
    const RunResult help = RunNconvert({"-h"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: nconvert"), std::string::npos);
    EXPECT_NE(help.out.find("-edetail          sharpen lightly"), std::string::npos);
    const RunResult version = RunNconvert({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The whole output is compared, so this text has to change together with the converter's
    // version.
    EXPECT_EQ(version.out, "nconvert 1.4.0\n");
}

TEST_F(CommandLineTest, ABadCommandLineExitsWith2AndWritesNothing)
{
    const std::string output = folder + "/out.jpg";
    // Apart from the empty line, each has one thing wrong, such as an empty size, 300 colours, an
    // unknown option or a missing output. The "-1" after -clevel must be refused as well.
    const std::vector<std::vector<std::string>> lines = {
        {"-out", "jpeg", "-o", output, "-ratio", "-resize", "", "", "-q", "80", source},
        {"-out", "jpeg", "-o", output, "-ratio", "-resize", "150", "150", "-q", "x80", source},
        {"-out", "png", "-o", output, "-colors", "300", "-clevel", "9", source},
        {"-out", "png", "-o", output, "-colors", "256", "-clevel", "-1", source},
        {"-out", "jpeg", "-o", output, "-sharpen", source},
        {"-out", "tiff", "-o", output, source},
        {"-out", "jpeg", source},
        {"-out", "jpeg", "-o", output},
        {},
    };
    // Taken once for all the lines, as none of them may add or remove a file. The source is
    // already among the names.
    const std::vector<std::string> before = NamesIn(folder);
    for (const auto& line : lines) {
        const RunResult run = RunNconvert(line);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_TRUE(run.printedOneErrorLine()) << run.err;
        // rfind with position 0 can match only at the very start, so this asks whether the message
        // begins with the program's name.
        EXPECT_EQ(run.err.rfind("nconvert: ", 0), 0u) << run.err;
        EXPECT_EQ(NamesIn(folder), before) << run.err;
    }
}

} // namespace
} // namespace converter::test
