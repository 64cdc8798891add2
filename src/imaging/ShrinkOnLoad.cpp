#include "imaging/ShrinkOnLoad.h"

namespace imaging {
namespace {

struct Scale {
    int eighths;
    int margin; // the decoded picture is at least this many times the target
};

constexpr Scale kScales[] = {{1, 3}, {2, 3}, {4, 1}};

int Scaled(int side, int eighths)
{
    return static_cast<int>((std::int64_t(side) * eighths + 7) / 8); // rounded up, as libjpeg does
}

} // namespace

DecodeScale ShrinkOnLoadScale(Size upright, Size target)
{
    if (std::uint64_t(upright.width) * std::uint64_t(upright.height) < kMinShrinkPixels)
        return {};
    for (const Scale scale : kScales) {
        const Size size{Scaled(upright.width, scale.eighths), Scaled(upright.height, scale.eighths)};
        if (std::int64_t(size.width) >= std::int64_t(scale.margin) * target.width &&
            std::int64_t(size.height) >= std::int64_t(scale.margin) * target.height)
            return {scale.eighths};
    }
    return {};
}

} // namespace imaging
