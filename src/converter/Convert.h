#pragma once
#include "converter/Options.h"
#include "imaging/Status.h"

namespace converter {

// Reads the source, decodes it (shrinking on load when it can), turns it
// upright, resizes and sharpens it as asked, encodes it with the source's
// metadata and writes the output whole or not at all. A failure says what
// went wrong and which of the two files it concerns.
struct Conversion {
    imaging::Status status = imaging::Status::Ok();
    bool aboutOutput = false; // else about the source
};
Conversion Convert(const Options& options);

} // namespace converter
