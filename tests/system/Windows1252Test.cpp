/*
 * Tests the check for well-formed UTF-8 and the conversion of Windows-1252 bytes to UTF-8, with
 * non-ASCII text written as escaped bytes so that the encoding of the source plays no part.
 */
#include "system/Windows1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252, TellsWellFormedUtf8)
{
    for (const char* good : {"", "abc", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"})
        EXPECT_TRUE(sys::IsValidUtf8(good)) << good;
    // In order: a lone lead byte, a cut-off pair, two overlong forms, a surrogate, a value past
    // U+10FFFF, a stray continuation byte and a bad byte after a valid pair.
    for (const char* bad :
         {"\xE9", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xC3\xA9\xFF"})
        EXPECT_FALSE(sys::IsValidUtf8(bad)) << bad;
}

TEST(Windows1252, ConvertsEveryByteToItsCharacter)
{
    // The literal is split because a hex escape takes in all hex digits that follow, so \xE9 would
    // swallow the f.
    EXPECT_EQ(sys::Windows1252ToUtf8("Pr\xE9"
                                     "fixe"),
              "Pr\xC3\xA9"
              "fixe");
    EXPECT_EQ(sys::Windows1252ToUtf8("\x80\x8C\x9F"), "\xE2\x82\xAC\xC5\x92\xC5\xB8");
    // 0x81 has no character in Windows-1252 and becomes U+0081; from 0xA0 up the byte equals the
    // code point.
    EXPECT_EQ(sys::Windows1252ToUtf8("\x81\xA0\xFF"), "\xC2\x81\xC2\xA0\xC3\xBF");
    // The program's marker for a missing value.
    EXPECT_EQ(sys::Windows1252ToUtf8("\x25\xF9\x40\xE0\x2A\xA3"), "%\xC3\xB9@\xC3\xA0*\xC2\xA3");
}

} // namespace
