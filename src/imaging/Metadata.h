#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

// Blocks carried from a source file to the output, as raw payloads
// (without marker or chunk headers). Empty means absent.
struct Metadata {
    std::vector<std::uint8_t> exif; // TIFF structure, starting at "II*\0" / "MM\0*"
    std::vector<std::uint8_t> xmp;  // XMP packet (the part after the namespace header)
    std::vector<std::uint8_t> icc;  // whole ICC profile, chunks reassembled
    // A line of our own (see RunMark), written as a JPEG comment or a PNG
    // text chunk; never read from a source.
    std::string runMark;
};

} // namespace imaging
