#pragma once
#include <string>
#include <vector>

namespace sys {

// Splits a one-line argument string into the argument list a program is
// started with: blanks outside double quotes separate arguments (a run of
// them counts as one), and the double quotes themselves are removed, so
// '-o "my photo.jpg"' gives "-o" and "my photo.jpg", and '""' gives one empty
// argument. A double quote can therefore never reach an argument; a quote
// left open runs to the end of the text.
std::vector<std::string> SplitArgumentString(const std::string& text);

} // namespace sys
