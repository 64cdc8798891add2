#pragma once
#include <string>

#include "imaging/Status.h"

namespace converter {

// The one line nconvert writes on its standard error when it fails, a
// machine-readable head before the English message:
//
//   nconvert: E<code> <subject>[ <field>]...: [<file>: ]<message>
//
// <code> is the failure's number (imaging/Failure.h), at least two digits.
// The subject says what failed: "<" the source, ">" followed by the output
// path, or "-" the command line. Each field (and that path) is escaped
// as EscapeControlBytes does, with a blank written \x20 and a colon \x3A,
// so that fields are split at blanks and the head ends at the first ": ".
// The message names the file (none for the command line) and is escaped
// too: the line stays one line.
std::string RefusalLine(const imaging::Status& status);
std::string FailureLine(const imaging::Status& status, const std::string& file, bool aboutOutput);

} // namespace converter
