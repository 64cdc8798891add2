#pragma once
#include <cstdint>

#include "imaging/Decoded.h"
#include "imaging/FitSize.h"

namespace imaging {

// Pictures smaller than this are decoded whole: a full decode costs a few
// milliseconds there, and their detail sits at the pixel level, where
// DCT-domain scaling differs most from a proper reduction.
inline constexpr std::uint64_t kMinShrinkPixels = std::uint64_t(1) << 20;

// The scale to decode a JPEG of `upright` full size at, when it will be
// resized to `target` (8 eighths: a full decode). This is the one place
// that decides it; the decoder applies what it is given.
//
// libjpeg scales by n/8 inside the IDCT. At 1/2 it keeps each block's 4 x 4
// lowest frequencies, close to a proper reduction, so covering the target
// is enough. At 1/4 and 1/8 it keeps 2 x 2 and 1 x 1 of them (the latter is
// a plain 8 x 8 average) and aliases, so the filter after it must still
// reduce at least threefold; then the result stays within 45 dB of an exact
// resize of the full picture on real photos. The other n/8 scales are not
// used: libjpeg-turbo has no SIMD code for their odd-sized inverse DCTs
// (5/8 measured slower than 8/8), and they alias more at the same cost.
DecodeScale ShrinkOnLoadScale(Size upright, Size target);

} // namespace imaging
