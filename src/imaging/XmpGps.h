#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace imaging {

// The XMP packet without its GPS position: every property of the EXIF
// schemas (http://ns.adobe.com/exif/1.0/, http://cipa.jp/exif/1.0/) whose
// name begins with "GPS", under whatever prefix the packet binds them to,
// whether written as an attribute or as an element (with all it holds).
// The rest is kept byte for byte. None when the packet is not well-formed
// enough to be sure of that (an unclosed tag, mismatched elements, a
// document type declaration): the caller leaves such a packet out.
std::optional<std::vector<std::uint8_t>> XmpWithoutGps(std::span<const std::uint8_t> xmp);

} // namespace imaging
