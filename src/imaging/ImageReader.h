#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "Decoded.h"
#include "RowReceiver.h"
#include "Status.h"

namespace imaging {

// Picks the decoder from the file's content (JPEG, PNG, then TGA), never
// from its name. `scale` is passed on to decoders that can shrink on load.
Status DecodeImage(std::span<const std::uint8_t> data, DecodeScale scale, Decoded& out);

// Decodes the regular file at `path` (see SourceFile::Open), the decoder
// picked from its content, into `receiver`. A JPEG is read and decoded a
// strip at a time; a PNG or a TGA is read and decoded whole, then handed
// over row by row.
Status DecodeFileRows(const std::string& path, RowReceiver& receiver);

} // namespace imaging
