/*
 * One pass over the text gathers each argument in current and appends it to the list at an
 * unquoted blank or at the end.
 */
#include "system/ArgumentSplit.h"

namespace sys {

std::vector<std::string> SplitArgumentString(const std::string& text)
{
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool inArgument = false; // true once a quote or a character has opened one
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (c == ' ' && !quoted) {
            // Without this test, two blanks in a row would add an empty argument.
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

} // namespace sys
