#pragma once
#include "imaging/Decoded.h"
#include "imaging/FitSize.h"

namespace converter {

// The decoded picture is at least this many times the target on each side.
// DCT-domain scaling is fast but aliases; with the filter reducing at least
// threefold after it, the result stays within 45 dB of an exact resize of
// the full picture on real photos (at twofold some fine textures fall to
// 36-41 dB).
inline constexpr int kShrinkMargin = 3;

// The box to hand the JPEG decoder for a picture of `upright` full size
// that will be resized to `target`: the output size of the smallest scale
// among 1/8, 1/4 and 1/2 that keeps kShrinkMargin, or 0 x 0 (full size).
// Only these scales: libjpeg's other n/8 ones alias more. The decoder picks
// the smallest n/8 whose output covers the box, which is then this one.
imaging::TargetBox ShrinkOnLoadBox(imaging::Size upright, imaging::Size target);

} // namespace converter
