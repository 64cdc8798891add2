#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <span>
#include <string>

#include "imaging/Status.h"

namespace converter {

// Writes `bytes` to `target` whole or not at all: into a new file in the
// target's folder, without a name while it is written where the file system
// allows, which is on disk before it takes the target's name, the folder
// flushed after (see sys::WholeFile). A replaced file's permission bits,
// owner and group are kept where permitted. The rename splits a hard link:
// the other names keep the old content. A symbolic link is itself replaced.
// A folder, a device, a FIFO and a file without its owner's write permission
// are refused. On any failure, or if a signal ends the process during the
// write, nothing of the new file is left and the target is as it was; a
// file-size limit makes the write fail instead of ending the process.
//
// With NewFileOnly, the target must be a new name: a file that has it (but
// an empty one, which holds nothing) is never replaced, also when it
// appears while the new file is written; the write fails instead. Given
// `times`, the new file takes its access and modification times before it
// takes the target's name.
enum class Placement { ReplaceTarget, NewFileOnly };
imaging::Status WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes,
                                    Placement placement = Placement::ReplaceTarget, const struct stat* times = nullptr);

} // namespace converter
