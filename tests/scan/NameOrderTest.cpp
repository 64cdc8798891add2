/*
 * Checks the order that NameBefore and SortByName give to file names. A table of pairs asks both
 * of them about one rule at a time, then a whole shuffled folder is sorted, and last a set of
 * near-identical and malformed names is compared pair by pair. Sorting goes through Sorted, which
 * turns plain names into folder entries and back, so the expectations can be written as lists of
 * strings.
 */
#include "scan/NameOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// Takes its list by value, so the strings can be moved into the entries and out again while the
// caller's list stays intact. Each entry has the kind File, so these tests say nothing about how
// folders and files mix.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::vector<sys::FolderEntry> entries;
    for (std::string& name : names)
        entries.push_back({std::move(name), sys::EntryKind::File});
    SortByName(entries);
    std::vector<std::string> sorted;
    for (sys::FolderEntry& entry : entries)
        sorted.push_back(std::move(entry.name));
    return sorted;
}

struct PairCase {
    const char* why;
    std::string earlier;
    std::string later;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PairCase.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.why; }

class NameOrderPairs : public testing::TestWithParam<PairCase> {};

// One of the two listings is already in order, so a sort that did nothing would pass it; the other
// listing catches that.
TEST_P(NameOrderPairs, EarlierComesFirstWhicheverWayTheyAreListed)
{
    const PairCase& c = GetParam();
    EXPECT_TRUE(NameBefore(c.earlier, c.later));
    EXPECT_FALSE(NameBefore(c.later, c.earlier));
    const std::vector<std::string> expected{c.earlier, c.later};
    EXPECT_EQ(Sorted({c.later, c.earlier}), expected);
    EXPECT_EQ(Sorted({c.earlier, c.later}), expected);
}

// Many pairs would come out reversed in plain byte order: '1' is below '2', yet IMG_2 precedes
// IMG_10. 18446744073709551616 is 2 to the 64th, so a 64-bit value cannot hold it. The bytes c0 a9
// would decode to ')', which as punctuation would sort before the é, so they must count as stray
// bytes. Tests are named by index because the descriptions contain spaces, which GoogleTest does
// not allow in names.
INSTANTIATE_TEST_SUITE_P(Cases, NameOrderPairs,
                         testing::Values(PairCase{"a number by its value", "IMG_2.jpg", "IMG_10.jpg"},
                                         PairCase{"numbers of the raw listing", "IMG_00153.jpg", "IMG_00162.jpg"},
                                         PairCase{"a long number after a short one", "p99999999999999999999.jpg",
                                                  "p100000000000000000000.jpg"},
                                         PairCase{"a number beyond 64 bits", "p18446744073709551616.jpg",
                                                  "p18446744073709551617.jpg"},
                                         PairCase{"the second number decides", "2019-03-9.jpg", "2019-03-10.jpg"},
                                         PairCase{"letter case set aside", "apple.jpg", "Banana.jpg"},
                                         PairCase{"capital first when only the case differs", "A.jpg", "a.jpg"},
                                         PairCase{"an accent set aside", "écran.jpg", "ecrin.jpg"},
                                         PairCase{"a capital accent set aside", "Été.jpg", "etz.jpg"},
                                         PairCase{"no accent first when only the accent differs", "ete.jpg", "été.jpg"},
                                         PairCase{"a combining accent set aside", "e\xcc\x81t\xc3\xa9.jpg", "etz.jpg"},
                                         PairCase{"a ligature spelled out", "cœur.jpg", "cof.jpg"},
                                         PairCase{"cedilla", "garçon.jpg", "gard.jpg"},
                                         PairCase{"zero before digits", "IMG_0.jpg", "IMG_1.jpg"},
                                         PairCase{"more leading zeros first", "IMG_007.jpg", "IMG_07.jpg"},
                                         PairCase{"leading zeros then no zero", "IMG_07.jpg", "IMG_7.jpg"},
                                         PairCase{"equal numbers stay together", "IMG_7.jpg", "IMG_008.jpg"},
                                         PairCase{"a shorter name first", "IMG_1.jpg", "IMG_1a.jpg"},
                                         PairCase{"punctuation before digits", "IMG.jpg", "IMG1.jpg"},
                                         PairCase{"digits before letters", "IMG1.jpg", "IMGa.jpg"},
                                         PairCase{"a stray byte after every letter", "caf\xc3\xa9z.jpg", "caf\xe9.jpg"},
                                         PairCase{"two stray bytes by their values", "x\xe9.jpg", "x\xff.jpg"},
                                         PairCase{"a cut sequence is a stray byte", "a\xc3\xa9", "a\xc3"},
                                         PairCase{"an overlong sequence is stray bytes", "a\xc3\xa9", "a\xc0\xa9"}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(NameOrder, AFolderOfPhotosInTheOrderOfAFileManager)
{
    const std::vector<std::string> expected = {
        "01 janvier", "2 février", "03 mars",    "10 octobre",   "Album",  "album 2",  "album 10", "Écoles",      "été",
        "IMG_1.JPG",  "img_2.jpg", "IMG_10.jpg", "IMG_100.jpeg", "Noel 2", "noël.tga", "Zoo",      "\xff\xfe.jpg"};
    std::vector<std::string> shuffled = expected;
    // The fixed seed repeats the same shuffles on each run with a given standard library.
    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        EXPECT_EQ(Sorted(shuffled), expected);
    }
}

// Names that fold to the same key are still told apart, so no name is lost
// and the order does not depend on how they were listed.
TEST(NameOrder, IsTotalOnNamesThatFoldAlike)
{
    // The first six differ only in case and accents. The rest add stray bytes, leading zeros, the
    // empty name and an encoded surrogate, which is not valid UTF-8.
    const std::vector<std::string> names = {"ete",     "Ete",     "ETE",  "été",         "Été",  "e\xcc\x81te",
                                            "ete\xff", "ete\xfe", "e7",   "e07",         "e007", "E7",
                                            "",        "\x80",    "\xc3", "\xed\xa0\x80"};
    for (const std::string& a : names) {
        EXPECT_FALSE(NameBefore(a, a)) << a;
        for (const std::string& b : names)
            if (a != b) {
                // Exactly one direction must hold; two false answers would be a tie, leaving the
                // order to the listing.
                EXPECT_NE(NameBefore(a, b), NameBefore(b, a)) << a << " / " << b;
            }
    }
    std::vector<std::string> reversed = Sorted(names);
    // Tied names kept in listing order would come out swapped from this reversed list.
    std::reverse(reversed.begin(), reversed.end());
    const std::vector<std::string> once = Sorted(names);
    EXPECT_EQ(Sorted(reversed), once);
    EXPECT_EQ(once.size(), names.size());
    // Catches a name replaced by a duplicate of another, which the size alone would not show.
    EXPECT_TRUE(std::is_permutation(once.begin(), once.end(), names.begin()));
}

} // namespace
