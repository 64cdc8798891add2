#include "converter/ShrinkOnLoad.h"

#include <gtest/gtest.h>

namespace converter {
namespace {

struct ShrinkCase {
    imaging::Size upright, target;
    imaging::TargetBox expected;
};

class ShrinkOnLoadTest : public testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrinkOnLoadTest, PicksTheSmallestScaleThatKeepsQuality)
{
    const ShrinkCase& c = GetParam();
    const imaging::TargetBox box = ShrinkOnLoadBox(c.upright, c.target);
    EXPECT_EQ(box.width, c.expected.width);
    EXPECT_EQ(box.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShrinkOnLoadTest,
    testing::Values(
        // 1/8 and 1/4 need a threefold reduction after them...
        ShrinkCase{{6000, 4000}, {150, 100}, {750, 500}}, ShrinkCase{{6000, 4000}, {300, 200}, {1500, 1000}},
        ShrinkCase{{2560, 1600}, {150, 94}, {640, 400}},
        // ... 1/2 only to cover the target.
        ShrinkCase{{6000, 4000}, {1024, 683}, {3000, 2000}}, ShrinkCase{{2560, 1600}, {1280, 800}, {1280, 800}},
        // Sides round up as libjpeg rounds them; both must keep the margin.
        ShrinkCase{{4001, 3001}, {100, 75}, {501, 376}}, ShrinkCase{{1170, 2532}, {69, 150}, {293, 633}},
        // No scale fits: a full decode.
        ShrinkCase{{1800, 1200}, {1024, 683}, {0, 0}}, ShrinkCase{{6000, 4000}, {6000, 4000}, {0, 0}},
        ShrinkCase{{6000, 4000}, {8000, 100}, {0, 0}},
        // Small pictures are decoded whole.
        ShrinkCase{{1000, 1000}, {10, 10}, {0, 0}}));

} // namespace
} // namespace converter
