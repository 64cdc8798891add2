#include "imaging/Resize.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "imaging/FitSize.h"
#include "imaging/Limits.h"
#include "imaging/OutOfMemory.h"
#include "imaging/Premultiply.h"
#include "imaging/ResampleWeights.h"

// A separable resize: a horizontal pass over every source row into a
// picture of the target width, then a vertical pass into the target (or the
// other way round, see ResizeOpaque), both with weights computed once per
// axis in fixed point (Pillow's scheme). The picture between the passes
// keeps 16-bit samples, so rounding happens once.
// A picture with alpha is filtered premultiplied (16-bit, see Premultiply.h):
// each source row is premultiplied on its way into the horizontal pass and
// the result is divided back at the end.

namespace imaging {
namespace {

// Samples of one type, rows top to bottom, channels interleaved. Left
// uninitialised: every sample is written before it is read.
template <typename T>
struct Plane {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::unique_ptr<T[]> samples;

    Plane(int w, int h, int c)
        : width(w), height(h), channels(c), samples(new T[std::size_t(w) * std::size_t(h) * std::size_t(c)])
    {
    }
    std::size_t stride() const { return std::size_t(width) * channels; }
    T* row(int y) { return samples.get() + stride() * y; }
    const T* row(int y) const { return samples.get() + stride() * y; }
};

// How a filtered sum becomes a stored sample: shifted right by `shift`
// (rounded) and clamped to 0..max.
struct Scaling {
    int shift;
    int max;

    template <typename Out>
    Out operator()(int sum) const
    {
        return static_cast<Out>(std::clamp((sum + (1 << (shift - 1))) >> shift, 0, max));
    }
};

// 8-bit samples gain 7 fractional bits between the passes (255 << 7 still
// fits 16 bits, and sums of those times the weights fit 32 bits).
constexpr int kExtraBits = 7;
constexpr Scaling kToSamples{kWeightBits, 255};
constexpr Scaling kToFinerSamples{kWeightBits - kExtraBits, 255 << kExtraBits};
constexpr Scaling kFromFinerSamples{kWeightBits + kExtraBits, 255};
constexpr Scaling kPremultipliedToPremultiplied{kWeightBits, kPremultipliedMax};

// One sum per channel, spelt out so that they stay in registers.
template <int Channels, typename In, typename Out>
void FilterRow(const In* in, Out* out, const AxisWeights& axis, int outWidth, Scaling scaling)
{
    for (int i = 0; i < outWidth; ++i, out += Channels) {
        const In* s = in + static_cast<std::size_t>(axis.first[i]) * Channels;
        const std::int16_t* w = axis.of(i);
        int s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int k = 0, n = axis.count[i]; k < n; ++k, s += Channels) {
            const int weight = w[k];
            s0 += s[0] * weight;
            if constexpr (Channels > 1)
                s1 += s[1] * weight;
            if constexpr (Channels > 2)
                s2 += s[2] * weight;
            if constexpr (Channels > 3)
                s3 += s[3] * weight;
        }
        out[0] = scaling.template operator()<Out>(s0);
        if constexpr (Channels > 1)
            out[1] = scaling.template operator()<Out>(s1);
        if constexpr (Channels > 2)
            out[2] = scaling.template operator()<Out>(s2);
        if constexpr (Channels > 3)
            out[3] = scaling.template operator()<Out>(s3);
    }
}

template <typename In, typename Out>
void FilterRow(const In* in, Out* out, const AxisWeights& axis, int outWidth, int channels, Scaling scaling)
{
    switch (channels) {
    case 1:
        FilterRow<1>(in, out, axis, outWidth, scaling);
        break;
    case 2:
        FilterRow<2>(in, out, axis, outWidth, scaling);
        break;
    case 3:
        FilterRow<3>(in, out, axis, outWidth, scaling);
        break;
    default:
        FilterRow<4>(in, out, axis, outWidth, scaling);
        break;
    }
}

// Every source row to `width` columns. A row with alpha is premultiplied
// first, into a buffer of one row.
template <typename Out>
Plane<Out> HorizontalPass(const Image& src, const AxisWeights& axis, int width, Scaling scaling)
{
    Plane<Out> out(width, src.height, src.channels);
    std::vector<std::uint16_t> premultiplied(src.hasAlpha() ? src.stride() : 0);
    for (int y = 0; y < src.height; ++y) {
        if (src.hasAlpha()) {
            PremultiplyRow(src.row(y), premultiplied.data(), src.width, src.channels);
            FilterRow(premultiplied.data(), out.row(y), axis, width, src.channels, scaling);
        } else {
            FilterRow(src.row(y), out.row(y), axis, width, src.channels, scaling);
        }
    }
    return out;
}

// Each target row is a weighted sum of whole source rows, taken in blocks
// of a fixed number of samples: a loop of known length over consecutive
// samples, which the compiler vectorises.
constexpr std::size_t kBlock = 16;

template <typename In, typename Out>
void VerticalSpan(const In* __restrict src, std::size_t length, const std::int16_t* __restrict w, int taps,
                  std::size_t x, std::size_t count, Scaling scaling, Out* __restrict out)
{
    int sum[kBlock] = {};
    for (int k = 0; k < taps; ++k) {
        const In* row = src + static_cast<std::size_t>(k) * length + x;
        const int weight = w[k];
        if (count == kBlock)
            for (std::size_t i = 0; i < kBlock; ++i)
                sum[i] += row[i] * weight;
        else
            for (std::size_t i = 0; i < count; ++i)
                sum[i] += row[i] * weight;
    }
    if (count == kBlock)
        for (std::size_t i = 0; i < kBlock; ++i)
            out[x + i] = scaling.template operator()<Out>(sum[i]);
    else
        for (std::size_t i = 0; i < count; ++i)
            out[x + i] = scaling.template operator()<Out>(sum[i]);
}

template <typename In, typename Out>
void VerticalPass(const In* src, std::size_t length, const AxisWeights& axis, int height, Scaling scaling, Out* out)
{
    for (int j = 0; j < height; ++j, out += length) {
        const In* first = src + static_cast<std::size_t>(axis.first[j]) * length;
        for (std::size_t x = 0; x < length; x += kBlock)
            VerticalSpan(first, length, axis.of(j), axis.count[j], x, std::min(kBlock, length - x), scaling, out);
    }
}

Image NewImage(int width, int height, int channels)
{
    Image image{width, height, channels, {}};
    image.pixels.resize(image.stride() * height);
    return image;
}

Image ResizeOpaque(const Image& src, int width, int height, Filter filter)
{
    Image out = NewImage(width, height, src.channels);
    if (height == src.height) {
        const AxisWeights columns = ComputeAxisWeights(src.width, width, filter);
        for (int y = 0; y < height; ++y)
            FilterRow(src.row(y), out.row(y), columns, width, src.channels, kToSamples);
    } else if (width == src.width) {
        VerticalPass(src.pixels.data(), src.stride(), ComputeAxisWeights(src.height, height, filter), height,
                     kToSamples, out.pixels.data());
    } else if (height < src.height) {
        // Reducing the height, the vertical pass goes first: it vectorises,
        // and the horizontal one then filters only the target's rows.
        Plane<std::uint16_t> between(src.width, height, src.channels);
        VerticalPass(src.pixels.data(), src.stride(), ComputeAxisWeights(src.height, height, filter), height,
                     kToFinerSamples, between.samples.get());
        const AxisWeights columns = ComputeAxisWeights(src.width, width, filter);
        for (int y = 0; y < height; ++y)
            FilterRow(between.row(y), out.row(y), columns, width, src.channels, kFromFinerSamples);
    } else {
        const Plane<std::uint16_t> between =
            HorizontalPass<std::uint16_t>(src, ComputeAxisWeights(src.width, width, filter), width, kToFinerSamples);
        VerticalPass(between.samples.get(), between.stride(), ComputeAxisWeights(src.height, height, filter), height,
                     kFromFinerSamples, out.pixels.data());
    }
    return out;
}

Plane<std::uint16_t> Premultiplied(const Image& src)
{
    Plane<std::uint16_t> out(src.width, src.height, src.channels);
    for (int y = 0; y < src.height; ++y)
        PremultiplyRow(src.row(y), out.row(y), src.width, src.channels);
    return out;
}

Image ResizeWithAlpha(const Image& src, int width, int height, Filter filter)
{
    const Plane<std::uint16_t> columns = width == src.width
        ? Premultiplied(src)
        : HorizontalPass<std::uint16_t>(src, ComputeAxisWeights(src.width, width, filter), width,
                                        kPremultipliedToPremultiplied);
    std::optional<Plane<std::uint16_t>> rows;
    if (height != src.height) {
        rows.emplace(width, height, src.channels);
        VerticalPass(columns.samples.get(), columns.stride(), ComputeAxisWeights(src.height, height, filter), height,
                     kPremultipliedToPremultiplied, rows->samples.get());
    }
    const Plane<std::uint16_t>& result = rows ? *rows : columns;
    Image out = NewImage(width, height, src.channels);
    for (int y = 0; y < height; ++y)
        UnpremultiplyRow(result.row(y), out.row(y), width, src.channels);
    return out;
}

// The picture between the two passes, as ResizeOpaque and ResizeWithAlpha
// make it (0 x 0 when one pass is enough).
Size IntermediateSize(const Image& src, int width, int height)
{
    if (src.hasAlpha())
        return {width, src.height};
    if (width == src.width || height == src.height)
        return {};
    return height < src.height ? Size{src.width, height} : Size{width, src.height};
}

Status CheckArguments(const Image& src, int width, int height)
{
    if (src.channels < 1 || src.channels > 4)
        return Status::Error("unsupported channel count");
    if (src.width < 1 || src.height < 1 || src.pixels.size() != src.stride() * src.height)
        return Status::Error("empty or inconsistent picture");
    const auto sides = [](Size s) { return std::to_string(s.width) + " x " + std::to_string(s.height); };
    const std::string target = sides({width, height});
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return Status::Error("target size " + target + " out of range");
    const auto pixels = [](Size s) { return std::uint64_t(s.width) * std::uint64_t(s.height); };
    const std::string limit = "the limit of " + std::to_string(kMaxPixels) + " pixels";
    if (pixels({width, height}) > kMaxPixels)
        return Status::Error("target size " + target + " is larger than " + limit);
    if (const Size between = IntermediateSize(src, width, height); pixels(between) > kMaxPixels)
        return Status::Error("resizing " + sides({src.width, src.height}) + " to " + target +
                             " needs an intermediate picture of " + sides(between) + " pixels, larger than " + limit);
    return Status::Ok();
}

} // namespace

Status Resize(const Image& src, int width, int height, Filter filter, Image& dst)
{
    if (Status status = CheckArguments(src, width, height); !status)
        return status;
    try {
        if (width == src.width && height == src.height)
            dst = src;
        else
            dst =
                src.hasAlpha() ? ResizeWithAlpha(src, width, height, filter) : ResizeOpaque(src, width, height, filter);
    } catch (const std::bad_alloc&) {
        return NotEnoughMemory(width, height); // dst (which may be src) is as it was
    }
    return Status::Ok();
}

} // namespace imaging
