#include "imaging/FitSize.h"

#include <gtest/gtest.h>

#include <ostream>

#include "imaging/Limits.h"

namespace imaging {
namespace {

struct FitCase {
    int width, height, boxWidth, boxHeight;
    Size expected;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height << " in " << c.boxWidth << "x" << c.boxHeight;
}

class FitWithinTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitWithinTest, KeepsProportionsAndMeetsTheBox)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(FitWithin(c.width, c.height, c.boxWidth, c.boxHeight), c.expected)
        << c.width << "x" << c.height << " in " << c.boxWidth << "x" << c.boxHeight;
}

INSTANTIATE_TEST_SUITE_P(Cases, FitWithinTest,
                         testing::Values(
                             // A square box: the longer side takes its size, landscape or portrait.
                             FitCase{1800, 1200, 1024, 1024, {1024, 683}}, FitCase{1200, 1800, 1024, 1024, {683, 1024}},
                             FitCase{6000, 4000, 100, 100, {100, 67}}, FitCase{1170, 2532, 150, 150, {69, 150}},
                             FitCase{500, 500, 150, 150, {150, 150}},
                             // Smaller pictures are enlarged.
                             FitCase{100, 75, 1024, 1024, {1024, 768}}, FitCase{1, 1, 100, 100, {100, 100}},
                             // Rounding to nearest, halves up: 4x3 in 2x2 is 2x1.5.
                             FitCase{4, 3, 2, 2, {2, 2}}, FitCase{5, 3, 2, 2, {2, 1}},
                             // Never below one pixel.
                             FitCase{3, 1000, 100, 100, {1, 100}}, FitCase{1000, 1, 10, 10, {10, 1}},
                             // A box of other proportions: whichever side is tighter meets it.
                             FitCase{640, 480, 800, 100, {133, 100}}, FitCase{640, 480, 100, 800, {100, 75}},
                             FitCase{640, 480, 320, 240, {320, 240}},
                             // No overflow at the extremes.
                             FitCase{1, 1, kMaxSide, kMaxSide, {kMaxSide, kMaxSide}},
                             FitCase{kMaxSide, 1, kMaxSide, kMaxSide, {kMaxSide, 1}},
                             FitCase{kMaxSide, kMaxSide - 1, 3, 3, {3, 3}}));

} // namespace
} // namespace imaging
