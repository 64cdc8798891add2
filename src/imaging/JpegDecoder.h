#pragma once
#include <cstdint>
#include <span>

#include "Decoded.h"
#include "ReadFile.h"
#include "RowReceiver.h"
#include "Status.h"

namespace imaging {

// Decodes a JPEG held in memory, at `scale` (1 to 8 eighths; values
// outside are taken as the nearest) with DCT-domain scaling. Any corrupt or
// truncated data is an error, never a half-grey picture.
Status DecodeJpeg(std::span<const std::uint8_t> data, DecodeScale scale, Decoded& out);

// Decodes the JPEG of `file` as it reads it, a strip of rows at a time,
// at the scale `receiver` asks for, handing it each strip as it is done:
// neither the file nor the picture is held whole (a progressive JPEG still
// holds all its coefficients until its last scan).
Status DecodeJpegRows(const SourceFile& file, RowReceiver& receiver);

bool LooksLikeJpeg(std::span<const std::uint8_t> data);

} // namespace imaging
