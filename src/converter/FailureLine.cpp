/*
 * Builds the error line in two parts: a head whose fields are escaped so that it can be split at
 * blanks, then the message, where blanks and colons stay readable.
 */
#include "converter/FailureLine.h"

#include <cstdio>

#include "converter/EscapeControlBytes.h"

namespace converter {
namespace {

// One field of the head: no blank and no colon left in it.
std::string EscapedField(const std::string& field)
{
    std::string out;
    // Backslashes are already doubled here, so the escapes added below stay unambiguous: "a b:c"
    // becomes a\x20b\x3Ac.
    for (const char c : EscapeControlBytes(field)) {
        if (c == ' ')
            out += "\\x20";
        else if (c == ':')
            out += "\\x3A";
        else
            out += c;
    }
    return out;
}

std::string Head(const imaging::Status& status, const std::string& subject)
{
    char code[16];
    // Code 7 gives E07; 16 bytes hold any int.
    std::snprintf(code, sizeof code, "E%02d", static_cast<int>(status.code()));
    std::string head = "nconvert: " + std::string(code) + subject;
    for (const std::string& field : status.fields())
        head += " " + EscapedField(field);
    return head + ": ";
}

} // namespace

std::string RefusalLine(const imaging::Status& status)
{
    return Head(status, " -") + EscapeControlBytes(status.message()) + "\n";
}

std::string FailureLine(const imaging::Status& status, const std::string& file, bool aboutOutput)
{
    // A source failure leaves the path to the message alone.
    const std::string subject = aboutOutput ? " >" + EscapedField(file) : " <";
    return Head(status, subject) + EscapeControlBytes(file + ": " + status.message()) + "\n";
}

} // namespace converter
