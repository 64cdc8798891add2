#pragma once
#include <string>

namespace sys {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(const std::string& bytes);

// The UTF-8 text of bytes read as Windows-1252. The five bytes that code
// page leaves unassigned are taken as the C1 controls of the same value.
std::string Windows1252ToUtf8(const std::string& bytes);

} // namespace sys
