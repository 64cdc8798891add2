#pragma once
#include <string>
#include <string_view>

namespace sys {

// Letter case of A to Z only, as file systems and settings files that
// disregard case mostly do; every other byte stands for itself.

char AsciiLower(char c);
std::string AsciiLower(std::string text);
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

} // namespace sys
