#pragma once
#include <cstdint>

namespace imaging {

// Largest picture any decoder accepts, checked from the header before any
// pixel buffer is allocated: 2^28 pixels (a 16384 x 16384 picture).
inline constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 28;

// Largest side any decoder or resize accepts.
inline constexpr int kMaxSide = 1 << 20;

// The values a conversion's numeric settings take, both ends included.
struct ValueRange {
    int low;
    int high;
};
inline constexpr ValueRange kSideRange{1, kMaxSide};   // the size asked for, per side
inline constexpr ValueRange kJpegQualityRange{0, 100}; // JPEG quality
inline constexpr ValueRange kPngColoursRange{2, 256};  // palette size of a PNG
inline constexpr ValueRange kPngLevelRange{0, 9};      // zlib's compression level

// A progressive JPEG with more scans than this is refused. Real encoders
// write about ten (libjpeg's standard script: 10 for colour, 6 for grey)
// and twenty at most, while each scan costs a pass over the whole picture:
// a small crafted file of thousands of tiny scans takes seconds.
inline constexpr int kMaxJpegScans = 100;

} // namespace imaging
