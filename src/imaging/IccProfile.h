#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace imaging {

// The data colour space an ICC profile declares in its header ("RGB ",
// "GRAY", "CMYK", ...), or an empty text when the bytes do not start with
// a profile header.
std::string IccColourSpace(std::span<const std::uint8_t> icc);

} // namespace imaging
