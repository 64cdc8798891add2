#include "system/WildcardMatch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << '"' << c.pattern << "\" vs \"" << c.name << '"'; }

class WildcardMatchTable : public testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatchTable, MatchesAsAFolderSearchDoes)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(sys::WildcardMatch(c.pattern, c.name), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardMatchTable,
    testing::Values(
        // "*.*" is every name, with or without a dot, hidden ones included
        MatchCase{"*.*", "a.jpg", true}, MatchCase{"*.*", "README", true}, MatchCase{"*.*", ".hidden", true},
        MatchCase{"*.*", "a.b.c", true}, MatchCase{"*", "anything", true},
        // a trailing ".*" may also stand for "no extension"
        MatchCase{"photo.*", "photo", true}, MatchCase{"photo.*", "photo.jpg", true},
        MatchCase{"photo.*", "photos", false}, MatchCase{"*.jpg", "jpg", false},
        // extensions, letter case ignored for ASCII only
        MatchCase{"*.jpg", "a.JPG", true}, MatchCase{"*.JPG", "a.jpg", true}, MatchCase{"*.jpg", "a.jpeg", false},
        MatchCase{"*.jpg", "a.jpg.bak", false}, MatchCase{"*.jpg", ".jpg", true}, MatchCase{"*.jpeg", "c.jpeg", true},
        MatchCase{"\xc3\xa9*", "\xc3\x89t\xc3\xa9.jpg", false}, // é does not fold to É
        MatchCase{"\xc3\xa9*", "\xc3\xa9t\xc3\xa9.jpg", true},
        // the name's end, whatever comes before it, down to nothing
        MatchCase{"*.jpg", "\xc3\xa9t\xc3\xa9.JPG", true}, MatchCase{"*.jpg", "\xff\xc3.jpg", true},
        MatchCase{"*.jpg", "pg", false}, MatchCase{"*\xa9.jpg", "\xc3\xa9.jpg", false}, // half a character
        MatchCase{"*\xc3\xa9.jpg", "t\xc3\xa9.jpg", true}, MatchCase{"*.j?g", "a.JPG", true},
        // "?" is exactly one character, a whole UTF-8 sequence counting as one
        MatchCase{"?.tga", "b.tga", true}, MatchCase{"?.tga", ".tga", false}, MatchCase{"?.tga", "bb.tga", false},
        MatchCase{"?.tga", "\xc3\xa9.tga", true}, MatchCase{"??.tga", "\xc3\xa9.tga", false},
        MatchCase{"*??", "\xe2\x82\xac", false}, // one character, not three bytes
        MatchCase{"?.tga", "\xff.tga", true},    // not UTF-8: one byte is one character
        MatchCase{"a*b?d", "aXXbcd", true}, MatchCase{"a*b?d", "abd", false},
        // stars anywhere, retried past an early partial match
        MatchCase{"*ab*cd*", "xxabyycdzz", true}, MatchCase{"*ab*cd", "abcdcd", true},
        MatchCase{"*a*a*b", "aaab", true}, MatchCase{"a**", "a", true}, MatchCase{"*x", "", false},
        // no wildcard: the whole name, case ignored
        MatchCase{"Name.TXT", "name.txt", true}, MatchCase{"name", "name2", false},
        // an empty pattern finds nothing
        MatchCase{"", "a", false}, MatchCase{"", "", false}));

TEST(WildcardMatch, ManyStarsAgainstALongNameEndQuickly)
{
    // A backtracking matcher that retries every star explodes here.
    const std::string name(4000, 'a');
    EXPECT_FALSE(sys::WildcardMatch("*a*a*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(sys::WildcardMatch("*a*a*a*a*a*a*a*a*a*a*", name));
}

} // namespace
