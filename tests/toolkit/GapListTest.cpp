#include "toolkit/GapList.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Contents(const tk::GapList<std::string>& list)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back(list[i]);
    return out;
}

// Takes and adds in every order the list's users have (from the top down,
// from the bottom up, here and there, adding between runs of taking), each
// step checked against a plain vector doing the same.
TEST(GapList, KeepsTheOrderOfAVectorWhateverIsTakenAndAdded)
{
    std::mt19937 random(24);
    tk::GapList<std::string> list;
    std::vector<std::string> same;
    int made = 0;
    auto add = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const std::string item = "row " + std::to_string(made++);
            list.push_back(item);
            same.push_back(item);
        }
    };
    auto take = [&](std::size_t index) {
        ASSERT_EQ(list.take(index), same[index]);
        same.erase(same.begin() + static_cast<std::ptrdiff_t>(index));
        ASSERT_EQ(Contents(list), same);
    };
    for (int round = 0; round < 40; ++round) {
        add(1 + static_cast<int>(random() % 30));
        switch (round % 4) {
        case 0: // every other one, from the top down
            for (std::size_t i = 0; i < list.size(); ++i)
                take(i);
            break;
        case 1: // from the bottom up
            for (int n = static_cast<int>(random() % 10); n > 0 && list.size() > 0; --n)
                take(list.size() - 1);
            break;
        default: // anywhere
            for (int n = static_cast<int>(random() % 20); n > 0 && list.size() > 0; --n)
                take(random() % list.size());
        }
        ASSERT_EQ(Contents(list), same);
    }
    while (list.size() > 0)
        take(random() % list.size());
    add(3);
    EXPECT_EQ(Contents(list), same);
}

} // namespace
