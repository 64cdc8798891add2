#include "converter/EscapeControlBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace converter {
namespace {

TEST(EscapeControlBytesTest, EscapesControlBytesAndBackslashesOnly)
{
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"photo 1.jpg", "photo 1.jpg"},
        {"two\nlines.jpg", "two\\nlines.jpg"},
        {"\r\t", "\\r\\t"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"\x1B[31mred\x7F", "\\x1B[31mred\\x7F"},
        {"back\\slash", "back\\\\slash"},                     // so that an escape is never ambiguous
        {"\xC3\xA9t\xC3\xA9 \xFF", "\xC3\xA9t\xC3\xA9 \xFF"}, // UTF-8 and stray high bytes stay
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeControlBytes(c.text), c.expected);
}

} // namespace
} // namespace converter
