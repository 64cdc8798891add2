#include "system/WildcardMatch.h"

#include <cstddef>

#include "system/AsciiCase.h"

namespace sys {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the character that starts at name[at]: the whole UTF-8
// sequence when it is a valid one, else the single byte.
std::size_t CharLength(std::string_view name, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(name[at]);
    std::size_t length;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 1;
    if (at + length > name.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(name[at + i])))
            return 1;
    return length;
}

// "*", "?" and literals only. On a mismatch the last "*" takes one more
// character and matching resumes after it; earlier stars never need to be
// revisited, so there is no exponential backtracking.
bool MatchStarsAndMarks(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::string_view::npos; // pattern index of the last "*"
    std::size_t starTook = 0;                    // name index where that "*" stops
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starTook = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharLength(name, n);
        } else if (p < pattern.size() && AsciiLower(pattern[p]) == AsciiLower(name[n])) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            starTook += CharLength(name, starTook);
            n = starTook;
            p = starAt + 1;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// The pattern without a trailing "." + "*"s, or an empty view when it has none.
std::string_view WithoutTrailingDotStars(std::string_view pattern)
{
    std::size_t end = pattern.size();
    while (end > 0 && pattern[end - 1] == '*')
        --end;
    if (end == pattern.size() || end == 0 || pattern[end - 1] != '.')
        return {};
    return pattern.substr(0, end - 1);
}

// "*" then ASCII characters to be matched as they are, such as "*.jpg": the
// name's end, compared at once. An ASCII byte always starts a character, so
// the star takes whole characters whatever comes before.
bool IsStarThenAsciiLiteral(std::string_view pattern)
{
    if (pattern.size() < 2 || pattern[0] != '*')
        return false;
    for (char c : pattern.substr(1))
        if (c == '*' || c == '?' || static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    if (pattern.empty() || name.empty())
        return false;
    if (IsStarThenAsciiLiteral(pattern)) {
        const std::string_view literal = pattern.substr(1);
        return name.size() >= literal.size() &&
            SameIgnoringAsciiCase(name.substr(name.size() - literal.size()), literal);
    }
    if (MatchStarsAndMarks(pattern, name))
        return true;
    const std::string_view shorter = WithoutTrailingDotStars(pattern);
    return !shorter.empty() && MatchStarsAndMarks(shorter, name);
}

} // namespace sys
