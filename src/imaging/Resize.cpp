#include "imaging/Resize.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "imaging/Limits.h"
#include "imaging/Premultiply.h"
#include "imaging/ResampleWeights.h"

// A separable resize: a horizontal pass over every source row into a
// picture of the target width, then a vertical pass into the target. Both
// use weights computed once per axis, in fixed point, with 8-bit samples in
// between (Pillow's scheme). A picture with alpha is filtered premultiplied:
// each source row is premultiplied on its way into the horizontal pass and
// the result is divided back at the end.

namespace imaging {
namespace {

constexpr int kRounding = 1 << (kWeightBits - 1);

inline std::uint8_t ToSample(int fixedPoint) {
    return static_cast<std::uint8_t>(std::clamp(fixedPoint >> kWeightBits, 0, 255));
}

template <int Channels>
void FilterRow(const std::uint8_t* in, std::uint8_t* out, const AxisWeights& axis, int outWidth) {
    for (int i = 0; i < outWidth; ++i, out += Channels) {
        const std::uint8_t* s = in + static_cast<std::size_t>(axis.first[i]) * Channels;
        const std::int16_t* w = axis.of(i);
        int acc[Channels];
        for (int c = 0; c < Channels; ++c) acc[c] = kRounding;
        for (int k = 0, n = axis.count[i]; k < n; ++k, s += Channels)
            for (int c = 0; c < Channels; ++c) acc[c] += s[c] * w[k];
        for (int c = 0; c < Channels; ++c) out[c] = ToSample(acc[c]);
    }
}

void FilterRow(const std::uint8_t* in, std::uint8_t* out, const AxisWeights& axis, int outWidth,
               int channels) {
    switch (channels) {
    case 1: FilterRow<1>(in, out, axis, outWidth); break;
    case 2: FilterRow<2>(in, out, axis, outWidth); break;
    case 3: FilterRow<3>(in, out, axis, outWidth); break;
    default: FilterRow<4>(in, out, axis, outWidth); break;
    }
}

// Source rows to `width` columns (or copied, when `axis` is null), and
// premultiplied on the way when `premultiply` is set.
Image HorizontalPass(const Image& src, const AxisWeights* axis, int width, bool premultiply) {
    Image out{width, src.height, src.channels, {}};
    out.pixels.resize(out.stride() * out.height);
    std::vector<std::uint8_t> premultiplied(premultiply ? src.stride() : 0);
    for (int y = 0; y < src.height; ++y) {
        const std::uint8_t* row = src.row(y);
        if (premultiply) {
            PremultiplyRow(row, premultiplied.data(), src.width, src.channels);
            row = premultiplied.data();
        }
        if (axis)
            FilterRow(row, out.row(y), *axis, width, src.channels);
        else
            std::memcpy(out.row(y), row, out.stride());
    }
    return out;
}

// Each target row is a weighted sum of whole source rows: the inner loop
// runs along the row, so it reads memory in order and vectorises.
Image VerticalPass(const Image& src, const AxisWeights& axis, int height) {
    Image out{src.width, height, src.channels, {}};
    const std::size_t length = src.stride();
    out.pixels.resize(length * height);
    std::vector<int> acc(length);
    for (int j = 0; j < height; ++j) {
        std::fill(acc.begin(), acc.end(), kRounding);
        const std::int16_t* w = axis.of(j);
        for (int k = 0, n = axis.count[j]; k < n; ++k) {
            const std::uint8_t* row = src.row(axis.first[j] + k);
            const int weight = w[k];
            for (std::size_t x = 0; x < length; ++x) acc[x] += row[x] * weight;
        }
        std::uint8_t* target = out.row(j);
        for (std::size_t x = 0; x < length; ++x) target[x] = ToSample(acc[x]);
    }
    return out;
}

Status CheckArguments(const Image& src, int width, int height) {
    if (src.channels < 1 || src.channels > 4) return Status::Error("unsupported channel count");
    if (src.width < 1 || src.height < 1 || src.pixels.size() != src.stride() * src.height)
        return Status::Error("empty or inconsistent picture");
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return Status::Error("target size " + std::to_string(width) + "x" + std::to_string(height) +
                             " out of range");
    const auto pixels = [](int w, int h) { return std::uint64_t(w) * std::uint64_t(h); };
    if (pixels(width, height) > kMaxPixels || pixels(width, src.height) > kMaxPixels)
        return Status::Error("target size " + std::to_string(width) + "x" + std::to_string(height) +
                             " is too large");
    return Status::Ok();
}

} // namespace

Status Resize(const Image& src, int width, int height, Filter filter, Image& dst) {
    if (Status status = CheckArguments(src, width, height); !status) return status;

    const bool premultiply = src.hasAlpha();
    const bool sameWidth = width == src.width;
    const bool sameHeight = height == src.height;

    Image result;
    if (sameWidth && !premultiply) {
        result = sameHeight ? src : VerticalPass(src, ComputeAxisWeights(src.height, height, filter), height);
    } else {
        const AxisWeights columns = sameWidth ? AxisWeights{} : ComputeAxisWeights(src.width, width, filter);
        result = HorizontalPass(src, sameWidth ? nullptr : &columns, width, premultiply);
        if (!sameHeight) result = VerticalPass(result, ComputeAxisWeights(src.height, height, filter), height);
        if (premultiply) Unpremultiply(result);
    }
    dst = std::move(result);
    return Status::Ok();
}

} // namespace imaging
