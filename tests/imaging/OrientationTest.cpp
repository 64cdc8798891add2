#include "imaging/Orientation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace imaging {
namespace {

// The stored picture, 3 x 2, as the numbers 1..6 read row by row; each
// pixel is RGB (n, n + 10, n + 20) so that channels are seen to travel
// together.
Image Stored()
{
    Image image{3, 2, 3, {}};
    for (int n = 1; n <= 6; ++n)
        for (int c = 0; c < 3; ++c)
            image.pixels.push_back(static_cast<std::uint8_t>(n + 10 * c));
    return image;
}

struct UprightCase {
    int orientation;
    int width, height;
    std::vector<int> numbers; // the upright picture, row by row
};

void PrintTo(const UprightCase& c, std::ostream* os) { *os << "orientation " << c.orientation; }

class MakeUprightTest : public testing::TestWithParam<UprightCase> {};

TEST_P(MakeUprightTest, TurnsThePictureAsTheTagSays)
{
    const UprightCase& c = GetParam();
    Image upright;
    ASSERT_TRUE(MakeUpright(Stored(), c.orientation, upright));
    ASSERT_EQ(upright.width, c.width);
    ASSERT_EQ(upright.height, c.height);
    ASSERT_EQ(upright.channels, 3);
    std::vector<std::uint8_t> expected;
    for (int n : c.numbers)
        for (int ch = 0; ch < 3; ++ch)
            expected.push_back(static_cast<std::uint8_t>(n + 10 * ch));
    EXPECT_EQ(upright.pixels, expected);

    Image inPlace = Stored(); // turned into itself, as the converter does
    ASSERT_TRUE(MakeUpright(inPlace, c.orientation, inPlace));
    EXPECT_EQ(inPlace.width, c.width);
    EXPECT_EQ(inPlace.pixels, expected);
}

// Stored:  1 2 3
//          4 5 6
INSTANTIATE_TEST_SUITE_P(Orientations, MakeUprightTest,
                         testing::Values(UprightCase{1, 3, 2, {1, 2, 3, 4, 5, 6}},
                                         UprightCase{2, 3, 2, {3, 2, 1, 6, 5, 4}}, // mirrored left-right
                                         UprightCase{3, 3, 2, {6, 5, 4, 3, 2, 1}}, // turned 180
                                         UprightCase{4, 3, 2, {4, 5, 6, 1, 2, 3}}, // mirrored top-bottom
                                         UprightCase{5, 2, 3, {1, 4, 2, 5, 3, 6}}, // transposed
                                         UprightCase{6, 2, 3, {4, 1, 5, 2, 6, 3}}, // turned 90 clockwise
                                         UprightCase{7, 2, 3, {6, 3, 5, 2, 4, 1}}, // transversed
                                         UprightCase{8, 2, 3, {3, 6, 2, 5, 1, 4}}, // turned 90 anticlockwise
                                         UprightCase{0, 3, 2, {1, 2, 3, 4, 5, 6}}, // invalid tags change nothing
                                         UprightCase{9, 3, 2, {1, 2, 3, 4, 5, 6}}));

} // namespace
} // namespace imaging
