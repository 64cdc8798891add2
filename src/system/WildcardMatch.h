#pragma once
#include <string_view>

namespace sys {

// Matches a file name against a wildcard pattern the way a folder search
// reads it: "*" matches any run of characters (none included), "?" exactly
// one character, every other character itself with ASCII letter case
// ignored (bytes from 0x80 up compare as they are). A "." followed only by
// "*"s at the end of the pattern may also match the end of the name, so
// "*.*" matches every name, with or without a dot, and "photo.*" matches
// "photo". An empty pattern matches nothing.
//
// A character is one UTF-8 sequence, or one byte where the name is not
// valid UTF-8. Time is at most proportional to the product of the two
// lengths, whatever the pattern.
bool WildcardMatch(std::string_view pattern, std::string_view name);

} // namespace sys
