#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "imaging/Status.h"

namespace converter {

// Writes `bytes` to `target` whole or not at all: into a temporary file in
// the target's folder, renamed over the target once written (and flushed to
// disk first when it replaces a file, whose permission bits, owner and group
// it keeps where permitted). The rename splits a hard link: the other names
// keep the old content. A symbolic link is itself replaced. A folder, a
// device, a FIFO and a file without its owner's write permission are
// refused. On any failure, or if a signal ends the process during the
// write, the temporary file is removed and the target is left as it was; a
// file-size limit makes the write fail instead of ending the process.
imaging::Status WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes);

} // namespace converter
