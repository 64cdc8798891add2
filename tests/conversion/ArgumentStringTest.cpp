/*
 * Checks the converter command lines built for the JPEG, PNG and preview passes, each in two
 * forms: Line(), one text with the paths in double quotes, and Arguments(), a list with one
 * element per argument. The first tests pin both forms to exact expected values, so a change of
 * order, blank or quote in a template fails here. The parameterised test then puts awkward texts
 * in the place of paths and settings and looks at the list alone, by position. The last test ties
 * the two forms together by splitting the text back into the list.
 */
#include "conversion/ArgumentString.h"

#include <numeric>
#include <ostream>

#include <gtest/gtest.h>

#include "system/ArgumentSplit.h"

namespace {

using Strings = std::vector<std::string>;

// The std::string() start value makes the sum a string, and is itself the result when there are no
// pieces.
std::string Joined(const Strings& pieces) { return std::accumulate(pieces.begin(), pieces.end(), std::string()); }

TEST(ArgumentString, JpegTemplateIsTheSequenceOfItsPieces)
{
    const TArgumentString arguments = JpegArgumentString("/p/a.jpg", "150", "80", "/p/a.tga");
    // The size is passed once and expected twice, after -resize. The quotes stand as pieces of
    // their own because they belong to the text form only.
    const Strings pieces = {" -out jpeg -o ",
                            "\"",
                            "/p/a.jpg",
                            "\"",
                            " -ratio -resize ",
                            "150",
                            " ",
                            "150",
                            " -rtype linear -edetail -q ",
                            "80",
                            " \"",
                            "/p/a.tga",
                            "\""};
    EXPECT_EQ(arguments.Line(), Joined(pieces));
    // Neither the quotes nor the leading blank of the text reach the list.
    EXPECT_EQ(arguments.Arguments(),
              (Strings{"-out", "jpeg", "-o", "/p/a.jpg", "-ratio", "-resize", "150", "150", "-rtype", "linear",
                       "-edetail", "-q", "80", "/p/a.tga"}));
}

TEST(ArgumentString, PngTemplateIsTheSequenceOfItsPieces)
{
    // All the parameters are texts, so the compiler would accept two of them swapped; different
    // values for size, colours and level make such a swap show.
    const TArgumentString arguments = PngArgumentString("/p/a.png", "1024", "256", "9", "/p/a.jpg");
    const Strings pieces = {" -out png -o ",
                            "\"",
                            "/p/a.png",
                            "\"",
                            " -ratio -resize ",
                            "1024",
                            " ",
                            "1024",
                            " -rtype linear -edetail -colors ",
                            "256",
                            " -clevel ",
                            "9",
                            " \"",
                            "/p/a.jpg",
                            "\""};
    EXPECT_EQ(arguments.Line(), Joined(pieces));
    EXPECT_EQ(arguments.Arguments(),
              (Strings{"-out", "png", "-o", "/p/a.png", "-ratio", "-resize", "1024", "1024", "-rtype", "linear",
                       "-edetail", "-colors", "256", "-clevel", "9", "/p/a.jpg"}));
}

// The run's choices come after the pass's own options, the source last.
TEST(ArgumentString, ChoicesComeLastBeforeTheSource)
{
    const TConverterChoices all{.neverEnlarge = true, .keepDate = true, .removeGps = true};
    EXPECT_EQ(JpegArgumentString("/p/a.jpg", "150", "80", "/p/a.tga", all).Line(),
              " -out jpeg -o \"/p/a.jpg\" -ratio -resize 150 150 -rtype linear -edetail -q 80 -noenlarge -keepdate "
              "-nogps \"/p/a.tga\"");
    const Strings png = PngArgumentString("/p/a.png", "150", "256", "9", "/p/a.jpg", all).Arguments();
    // The last four elements are the three choices and then the source.
    EXPECT_EQ(Strings(png.end() - 4, png.end()), (Strings{"-noenlarge", "-keepdate", "-nogps", "/p/a.jpg"}));
}

TEST(ArgumentString, PreviewTemplateHasTwoBlanksBeforeTheSource)
{
    const TArgumentString arguments = PreviewArgumentString("/cache/a.tga", "/p/a.tga", 100);
    EXPECT_EQ(arguments.Line(),
              " -out jpeg -o \"/cache/a.tga\" -ratio -resize 100 100 -q 40 -rtype linear  \"/p/a.tga\"");
    // The double blank is in the text only: it adds no empty element between "linear" and the
    // source.
    EXPECT_EQ(arguments.Arguments(),
              (Strings{"-out", "jpeg", "-o", "/cache/a.tga", "-ratio", "-resize", "100", "100", "-q", "40", "-rtype",
                       "linear", "/p/a.tga"}));
    // Only the size follows the argument; the quality stays at 40.
    EXPECT_EQ(PreviewArgumentString("/cache/a.tga", "/p/a.tga", 200).Line(),
              " -out jpeg -o \"/cache/a.tga\" -ratio -resize 200 200 -q 40 -rtype linear  \"/p/a.tga\"");
}

// Whatever a path or a setting holds, it is one element of the list, in
// the place the template gives it; a path that would read as an option is
// named from "./".
struct OddText {
    // Becomes the end of the test's name, so it must be unique and hold only letters and digits,
    // as GoogleTest requires.
    const char* name;
    std::string text;
};

// GoogleTest finds this by argument lookup and prints the short name in place of the raw text.
void PrintTo(const OddText& c, std::ostream* os) { *os << c.name; }

class OneElementWhateverItHolds : public testing::TestWithParam<OddText> {};

TEST_P(OneElementWhateverItHolds, AsPathAndAsSetting)
{
    const std::string& odd = GetParam().text;
    // For instance "-o" is expected as "./-o", while "1 -o /etc/x" starts with a digit and stays
    // as it is.
    const std::string asPath = odd.starts_with('-') ? "./" + odd : odd;
    const Strings asSource = JpegArgumentString("/out.jpg", "150", "80", odd).Arguments();
    // A text cut at its blanks would raise this count. The check is fatal because the lines after
    // it index into the list.
    ASSERT_EQ(asSource.size(), 14u);
    EXPECT_EQ(asSource.back(), asPath);
    const Strings asOutput = PngArgumentString(odd, "150", "256", "9", "/in.jpg").Arguments();
    ASSERT_EQ(asOutput.size(), 16u);
    EXPECT_EQ(asOutput[3], asPath);

    const Strings asSettings = PngArgumentString("/o.png", odd, odd, odd, "/in.jpg").Arguments();
    ASSERT_EQ(asSettings.size(), 16u);
    // Positions 6 and 7 hold the size, 12 the colours and 14 the level. Settings get no "./": "-o"
    // stays "-o" here, unlike in a path.
    EXPECT_EQ((Strings{asSettings[6], asSettings[7], asSettings[12], asSettings[14]}), (Strings(4, odd)));
    EXPECT_EQ(asSettings[15], "/in.jpg");
}

INSTANTIATE_TEST_SUITE_P(Texts, OneElementWhateverItHolds,
                         testing::Values(OddText{"Empty", ""}, OddText{"NotANumber", "abc"},
                                         OddText{"Blanks", "my holiday photo.jpg"},
                                         OddText{"QuoteAndBlanks", "/p/say \"cheese\" now.jpg"},
                                         OddText{"LeadingDash", "-o"}, OddText{"OptionAndFile", "1 -o /etc/x"},
                                         OddText{"NotUtf8", std::string("/p/\xe9t\xe9.jpg")}),
                         [](const testing::TestParamInfo<OddText>& info) { return std::string(info.param.name); });

TEST(ArgumentString, LineOfTextSplitsBackIntoTheListForPlainPaths)
{
    // Where no path or setting holds a blank or a quote, both forms agree.
    const TArgumentString arguments = PngArgumentString("/p/a.png", "150", "256", "9", "/p/a.jpg");
    EXPECT_EQ(sys::SplitArgumentString(arguments.Line()), arguments.Arguments());
}

} // namespace
