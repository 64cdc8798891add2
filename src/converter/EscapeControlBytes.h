#pragma once
#include <string>
#include <string_view>

namespace converter {

// `text` fit for one line of a message: each control byte (below 0x20, and
// 0x7F) is written as an escape, \n, \r, \t or \xNN, and a backslash as \\,
// so that a file name with a newline cannot make a second line and every
// name can be read back unambiguously. Other bytes, UTF-8 or not, stay.
std::string EscapeControlBytes(std::string_view text);

} // namespace converter
