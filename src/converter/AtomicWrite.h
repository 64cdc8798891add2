#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "imaging/Status.h"

namespace converter {

// Writes `bytes` to `target` whole or not at all: into a temporary file in
// the target's folder, renamed over the target once written (and flushed to
// disk first when it replaces a file, whose permission bits it keeps). On
// any failure, or if the process is interrupted by SIGINT, SIGTERM, SIGHUP
// or SIGXFSZ during the write, the temporary file is removed and the
// target is left as it was.
imaging::Status WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes);

} // namespace converter
