#include "imaging/ShrinkOnLoad.h"

#include <gtest/gtest.h>

#include <ostream>

namespace imaging {
namespace {

struct ShrinkCase {
    Size upright, target;
    int eighths; // expected
};

void PrintTo(const ShrinkCase& c, std::ostream* os)
{
    *os << c.upright.width << "x" << c.upright.height << " to " << c.target.width << "x" << c.target.height;
}

class ShrinkOnLoadTest : public testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrinkOnLoadTest, PicksTheSmallestScaleThatKeepsQuality)
{
    const ShrinkCase& c = GetParam();
    EXPECT_EQ(ShrinkOnLoadScale(c.upright, c.target).eighths, c.eighths);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShrinkOnLoadTest,
                         testing::Values(
                             // 1/8 and 1/4 need a threefold reduction after them...
                             ShrinkCase{{6000, 4000}, {250, 166}, 1}, ShrinkCase{{6000, 4000}, {251, 166}, 2},
                             ShrinkCase{{6000, 4000}, {500, 333}, 2}, ShrinkCase{{6000, 4000}, {501, 334}, 4},
                             ShrinkCase{{2560, 1600}, {150, 94}, 2},
                             // ... 1/2 only to cover the target.
                             ShrinkCase{{6000, 4000}, {1024, 683}, 4}, ShrinkCase{{2560, 1600}, {1280, 800}, 4},
                             // Sides round up as libjpeg rounds them; both must keep the margin.
                             ShrinkCase{{4001, 3001}, {167, 125}, 1}, ShrinkCase{{1170, 2532}, {69, 150}, 2},
                             // No scale fits: a full decode.
                             ShrinkCase{{1800, 1200}, {1024, 683}, 8}, ShrinkCase{{6000, 4000}, {6000, 4000}, 8},
                             ShrinkCase{{6000, 4000}, {8000, 100}, 8},
                             // Small pictures are decoded whole.
                             ShrinkCase{{1000, 1000}, {10, 10}, 8}));

} // namespace
} // namespace imaging
