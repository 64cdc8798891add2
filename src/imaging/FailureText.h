#pragma once
#include <string>
#include <vector>

#include "imaging/Failure.h"

namespace imaging {

// A failure's text as a pattern of its fields: "{1}" stands for the second
// field as it is, "{1e}" for the text of the errno number it holds, "{1x}"
// for its number in hexadecimal ("0x1a").
using ErrnoText = std::string (*)(int error);
std::string FillFailureText(const char* pattern, const std::vector<std::string>& fields, ErrnoText errnoText);

// The English pattern of each failure (empty for an unknown code).
const char* EnglishFailurePattern(Failure code);

} // namespace imaging
