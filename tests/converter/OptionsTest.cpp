/*
 * Hands argument lists to the command-line parser directly, without starting a program, and checks
 * the action, options or error message that comes back. Accepted lines are compared field by
 * field, once with the options given and once with the defaults left in place. Refused lines are
 * rows of a table that one parameterized test sends through the same helper, looking for a
 * fragment of the message. The tests create no files, so the paths in the lines are just text.
 */
#include "converter/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace converter {
namespace {

// The list starts at the first argument, without the program's name, so an empty list stands for a
// bare nconvert.
ParsedCommandLine Parse(std::vector<std::string> arguments) { return ParseCommandLine(arguments); }

TEST(OptionsTest, ReadsEveryOptionInAnyOrder)
{
    // -resize takes the two values after it, while flags such as -edetail and -ratio take none.
    // The source holds spaces, quotes and a " -x", but it is one list element and must come out
    // whole.
    const ParsedCommandLine parsed = Parse(
        {"-q",        "75",     "-rtype",           "lanczos", "-edetail", "-resize", "640",
         "480",       "-o",     "/out dir/a b.png", "-ratio",  "-colors",  "16",      "-noenlarge",
         "-keepdate", "-nogps", "-clevel",          "9",       "-out",     "png",     "/in dir/\"quoted\" -x.jpg"});
    ASSERT_EQ(parsed.action, Action::Convert) << parsed.error.message();
    const Options& o = parsed.options;
    EXPECT_EQ(o.format, OutputFormat::Png);
    EXPECT_EQ(o.output, "/out dir/a b.png");
    EXPECT_EQ(o.source, "/in dir/\"quoted\" -x.jpg");
    EXPECT_TRUE(o.keepRatio);
    EXPECT_TRUE(o.neverEnlarge);
    EXPECT_TRUE(o.keepDate);
    EXPECT_TRUE(o.removeGps);
    EXPECT_TRUE(o.sharpen);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 480);
    EXPECT_EQ(o.filter, imaging::Filter::Lanczos);
    EXPECT_EQ(o.quality, 75);
    EXPECT_EQ(o.colors, 16);
    EXPECT_EQ(o.compressionLevel, 9);
}

TEST(OptionsTest, AbsentOptionsKeepTheSizeAndUseTheDefaults)
{
    const ParsedCommandLine parsed = Parse({"-out", "jpeg", "-o", "out.jpg", "in.tga"});
    ASSERT_EQ(parsed.action, Action::Convert) << parsed.error.message();
    const Options& o = parsed.options;
    EXPECT_EQ(o.format, OutputFormat::Jpeg);
    // Width 0 means that no -resize was given. It cannot be mistaken for a requested width, as
    // -resize refuses 0.
    EXPECT_EQ(o.width, 0);
    EXPECT_FALSE(o.keepRatio);
    EXPECT_FALSE(o.neverEnlarge);
    EXPECT_FALSE(o.keepDate);
    EXPECT_FALSE(o.removeGps);
    EXPECT_FALSE(o.sharpen);
    EXPECT_EQ(o.filter, imaging::Filter::Linear);
    // 0 lies outside the 2..256 that -colors accepts, so it can stand for the absent option.
    EXPECT_EQ(o.colors, 0);
}

TEST(OptionsTest, TheOutputPathIsTakenAsItIsEvenWhenItLooksLikeAnOption)
{
    // What follows -o is consumed before it could be read as an option. Otherwise -h would end the
    // parse with the usage, and -q would take in.png as its value. An empty path is refused, as
    // the table below shows.
    for (const std::string output : {"-h", "--version", "-q", "-", " "}) {
        const ParsedCommandLine parsed = Parse({"-out", "png", "-o", output, "in.png"});
        ASSERT_EQ(parsed.action, Action::Convert) << output << ": " << parsed.error.message();
        EXPECT_EQ(parsed.options.output, output);
    }
}

TEST(OptionsTest, HelpAndVersionEndTheParseWhereTheyStand)
{
    EXPECT_EQ(Parse({"-h"}).action, Action::ShowUsage);
    // Without -o this line would be refused if it were parsed to its end; -h is met first and
    // decides.
    EXPECT_EQ(Parse({"-out", "jpeg", "-h", "in.jpg"}).action, Action::ShowUsage);
    EXPECT_EQ(Parse({"-q", "80", "--version"}).action, Action::ShowVersion);
    EXPECT_EQ(Parse({"--version", "-bogus"}).action, Action::ShowVersion);
}

struct BadLine {
    std::vector<std::string> arguments;
    // A part of the message, so the wording around it may change without touching the row.
    std::string namedInError;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadLine.
// The quotes make an empty argument, or the blank in ' 80', visible in a failure.
void PrintTo(const BadLine& line, std::ostream* os)
{
    *os << "nconvert";
    for (const std::string& argument : line.arguments)
        *os << " '" << argument << "'";
}

class OptionsRefusal : public testing::TestWithParam<BadLine> {};

// Number faults are told apart: 8.5 is not a whole number, while 99999999999999999999, too big for
// 64 bits, still has to be reported as out of range.
TEST_P(OptionsRefusal, RefusesWithOneLineNamingTheFault)
{
    const ParsedCommandLine parsed = Parse(GetParam().arguments);
    EXPECT_EQ(parsed.action, Action::Refuse);
    EXPECT_NE(parsed.error.message().find(GetParam().namedInError), std::string::npos) << parsed.error.message();
    EXPECT_EQ(parsed.error.message().find('\n'), std::string::npos);
}

// A complete line is "-out jpeg -o out.jpg ... in.jpg"; each case spoils one part.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsRefusal,
    testing::Values(
        BadLine{{}, "no arguments"}, BadLine{{"-out", "jpeg", "-o", "out.jpg", "-bogus", "in.jpg"}, "-bogus"},
        BadLine{{"-out", "gif", "-o", "out.jpg", "in.jpg"}, "gif"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "-q", "", "in.jpg"}, "-q: '' is not a whole number"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "-q", "8.5", "in.jpg"}, "-q: '8.5' is not a whole number"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "-q", " 80", "in.jpg"}, "-q: ' 80' is not a whole number"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "-q", "101", "in.jpg"}, "-q: 101 is out of range 0..100"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "-q", "-1", "in.jpg"}, "-q: -1 is out of range"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "-q", "99999999999999999999", "in.jpg"}, "out of range"},
        BadLine{{"-out", "png", "-o", "out.png", "-colors", "1", "in.jpg"}, "-colors: 1 is out of range 2..256"},
        BadLine{{"-out", "png", "-o", "out.png", "-colors", "257", "in.jpg"}, "-colors"},
        BadLine{{"-out", "png", "-o", "out.png", "-clevel", "10", "in.jpg"}, "-clevel: 10 is out of range 0..9"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "-resize", "0", "100", "in.jpg"}, "-resize width: 0"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "-resize", "100", "x", "in.jpg"}, "-resize height: 'x'"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "-resize", "1048577", "1", "in.jpg"}, "out of range 1..1048576"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "-rtype", "bilinear", "in.jpg"}, "bilinear"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "-q", "80"}, "no source path"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "-edetail"}, "no source path"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "-q"}, "-q needs a value"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "stray", "in.jpg"}, "unexpected argument 'stray'"},
        BadLine{{"-out", "jpeg", "-o", "out.jpg", "-q", "80", "-q", "90", "in.jpg"}, "-q is given twice"},
        BadLine{{"-o", "out.jpg", "in.jpg"}, "-out is required"}, BadLine{{"-out", "jpeg", "in.jpg"}, "-o is required"},
        BadLine{{"-out", "jpeg", "-o", "", "in.jpg"}, "-o: the output path is empty"}));

} // namespace
} // namespace converter
