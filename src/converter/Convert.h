#pragma once
#include "converter/Options.h"
#include "imaging/Status.h"

namespace converter {

// Reads the source, decodes it (shrinking on load when it can), turns it
// upright, resizes and sharpens it as asked, encodes it with the source's
// metadata and writes the output whole or not at all. On failure the
// message names the file concerned and the reason.
imaging::Status Convert(const Options& options);

} // namespace converter
