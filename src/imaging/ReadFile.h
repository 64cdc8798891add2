#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/Status.h"

namespace imaging {

// Largest source file read; far above any picture the decoders accept.
inline constexpr std::uint64_t kMaxSourceBytes = std::uint64_t(1) << 30;

// Reads the whole regular file at `path` into `bytes`. Anything else (a
// folder, a FIFO, a device) is refused without waiting on it.
Status ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

} // namespace imaging
