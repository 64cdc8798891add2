#pragma once
#include <algorithm>
#include <cstdint>

#include "imaging/Premultiply.h"
#include "imaging/ResampleWeights.h"

// The two filters of a separable resize, one output row at a time: across
// a row (each output sample a weighted sum of neighbouring samples of one
// input row) and down the rows (each output sample a weighted sum of the
// samples at the same place in neighbouring input rows).

namespace imaging {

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
// fits a signed 16-bit sample, and sums of those times the weights fit 32
// bits).
inline constexpr int kExtraBits = 7;
inline constexpr Scaling kToSamples{kWeightBits, 255};
inline constexpr Scaling kToFinerSamples{kWeightBits - kExtraBits, 255 << kExtraBits};
inline constexpr Scaling kFromFinerSamples{kWeightBits + kExtraBits, 255};
inline constexpr Scaling kPremultipliedToPremultiplied{kWeightBits, kPremultipliedMax};

// `outWidth` pixels of `channels` channels filtered across `in` with the
// weights of `axis`. 8-bit input and 16-bit input of at most 255 << 7 (the
// finer samples) take a vectorised path on x86-64; premultiplied samples,
// which use all 16 bits, the portable one.
void FilterAcross(const std::uint8_t* in, std::uint8_t* out, const AxisWeights& axis, int outWidth, int channels,
                  Scaling scaling);
void FilterAcross(const std::uint8_t* in, std::uint16_t* out, const AxisWeights& axis, int outWidth, int channels,
                  Scaling scaling);
void FilterAcross(const std::uint16_t* in, std::uint8_t* out, const AxisWeights& axis, int outWidth, int channels,
                  Scaling scaling);
void FilterAcross(const std::uint16_t* in, std::uint16_t* out, const AxisWeights& axis, int outWidth, int channels,
                  Scaling scaling);

// `length` samples, each the sum of the samples at the same place in
// rows[0 .. taps) times weights[0 .. taps). The same inputs as FilterAcross
// take the vectorised path: 8-bit rows and 16-bit rows of finer samples;
// 16-bit rows to 16 bits are premultiplied ones, filtered by the portable
// loop.
void FilterDown(const std::uint8_t* const* rows, const std::int16_t* weights, int taps, std::size_t length,
                Scaling scaling, std::uint8_t* out);
void FilterDown(const std::uint8_t* const* rows, const std::int16_t* weights, int taps, std::size_t length,
                Scaling scaling, std::uint16_t* out);
void FilterDown(const std::uint16_t* const* rows, const std::int16_t* weights, int taps, std::size_t length,
                Scaling scaling, std::uint8_t* out);
void FilterDown(const std::uint16_t* const* rows, const std::int16_t* weights, int taps, std::size_t length,
                Scaling scaling, std::uint16_t* out);

} // namespace imaging
