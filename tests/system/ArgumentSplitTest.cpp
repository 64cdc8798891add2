/*
 * Checks sys::SplitArgumentString against a table of strings, comparing whole lists, so the order,
 * the count and empty arguments all matter. The rows fix the rules: spaces separate, tabs and
 * newlines do not, and double quotes group text and are dropped.
 */
#include "system/ArgumentSplit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string text;
    Arguments arguments;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name for the parameter
// instead of the struct's raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class ArgumentSplitTable : public testing::TestWithParam<SplitCase> {};

TEST_P(ArgumentSplitTable, SplitsAtBlanksOutsideQuotes)
{
    EXPECT_EQ(sys::SplitArgumentString(GetParam().text), GetParam().arguments);
}

// Row names end up in the test names, so they must be unique and hold only letters, digits or
// underscores. In ab"c d"e f the quoted space stays and the bare one splits, giving "abc de" and
// "f".
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentSplitTable,
    testing::Values(
        SplitCase{"Nothing", "", {}}, SplitCase{"OnlyBlanks", "   ", {}},
        SplitCase{"LeadingBlankAsTheTemplatesBeginWithOne", " -out jpeg", {"-out", "jpeg"}},
        SplitCase{"RunOfBlanksIsOneSeparator", "-q 40 -rtype linear  \"a\"", {"-q", "40", "-rtype", "linear", "a"}},
        SplitCase{"QuotedPathWithBlanksIsOneArgument",
                  "-o \"/my photos/a b.jpg\" \"/my photos/src.jpg\"",
                  {"-o", "/my photos/a b.jpg", "/my photos/src.jpg"}},
        SplitCase{"QuotedLeadingDashStaysData", "\"-o -q 80.jpg\"", {"-o -q 80.jpg"}},
        SplitCase{"EmptyQuotesAreOneEmptyArgument", "-resize \"\" \"\"", {"-resize", "", ""}},
        SplitCase{"QuotesInsideAWordJoinIt", "ab\"c d\"e f", {"abc de", "f"}},
        SplitCase{"AdjacentQuotedPartsJoin", "\"a\"\"b\"", {"ab"}},
        SplitCase{"UnclosedQuoteRunsToTheEnd", "-o \"a b", {"-o", "a b"}},
        SplitCase{"TabsAndNewlinesAreNotBlanks", "a\tb\nc d", {"a\tb\nc", "d"}},
        SplitCase{"BytesThatAreNotUtf8PassUnchanged", "\"\xff\xfe x\" \xc3\xa9", {"\xff\xfe x", "\xc3\xa9"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

} // namespace
